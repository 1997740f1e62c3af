// Presets: which one is open, and saving it. The components in presets/ edit its parts.
import { get, post } from '../lib/api.js';
import { act, ask, toast } from '../lib/feedback.js';
import { fieldEditing, readPath, writePath } from '../lib/fields.js';
import { count } from '../lib/format.js';
import { remote } from '../lib/remote.js';
import { FIELDS_BY_TAB } from './presets/fields.js';

export const presets = () => ({
  ...fieldEditing,
  all: remote(async () => (await get('/api/presets')).presets),
  tabs: Object.keys(FIELDS_BY_TAB),
  tab: 'Training',
  wantedName: sessionStorage.preset,
  saveState: '',
  saving: Promise.resolve(),
  busy: false,

  init() { this.all.load(); },

  get current() {
    const named = (wanted) => this.all.data.find(({ name }) => name === wanted);
    return named(this.wantedName) ?? named(this.$store.lineUp.chosen?.preset) ?? this.all.data[0];
  },
  get openName() { return this.current?.name; },
  get fields() { return FIELDS_BY_TAB[this.tab]; },

  open(name) {
    sessionStorage.preset = this.wantedName = name;
    this.saveState = '';
  },

  read({ key, fallback }) { return readPath(this.current, key) ?? fallback; },
  write({ key }, value) { return this.change({ [key]: value }); },

  // Saves follow one another, so that the last change is also the last one stored.
  change(values) {
    const preset = this.current;
    for (const [key, value] of Object.entries(values)) writePath(preset, key, value);
    this.saveState = 'Saving';
    const saving = this.saving.then(() => post('/api/presets', { preset })).then(
      () => { if (this.saving === saving) this.saveState = 'Saved'; },
      (error) => {
        this.saveState = '';
        toast(error.message, 'bad');
        return this.all.load();
      });
    this.saving = saving;
    return saving;
  },

  // For an action that changes which presets there are; it answers the name of the one to open.
  rearrange(action) {
    return act(this, async () => {
      await this.saving;
      const name = await action();
      await this.all.load();
      if (name) this.open(name);
      if (this.$store.live.session) await this.$store.lineUp.offers.load();
    });
  },

  async create() {
    const name = await ask({ title: 'New preset', label: 'Name', action: 'Create' });
    if (!name) return;
    await this.rearrange(async () => {
      if (this.all.data.some((preset) => preset.name.toLowerCase() === name.toLowerCase())) {
        throw new Error(`There is already a preset called ${name}.`);
      }
      return (await post('/api/presets', { preset: { name } })).preset.name;
    });
  },

  async rename() {
    const oldName = this.openName;
    const newName = await ask({ title: 'Rename the preset', label: 'Name', value: oldName, action: 'Rename' });
    if (!newName || newName === oldName) return;
    await this.rearrange(async () => {
      const { preset } = await post('/api/presets/rename', { old: oldName, new: newName });
      const { lineUp } = this.$store;
      if (lineUp.chosen?.preset === oldName) await lineUp.choose({ preset });
      return preset;
    });
  },

  async remove() {
    const name = this.openName;
    if (!await ask({ title: `Delete ${name}?`, text: 'The preset cannot be brought back.', action: 'Delete', danger: true })) return;
    await this.rearrange(async () => { await post('/api/presets/delete', { name }); });
  },

  async generate() {
    const { chosen, offers } = this.$store.lineUp;
    if (!chosen?.trainee) return toast('Choose a trainee in Setup first.', 'bad');
    const agreed = await ask({
      title: `Generate a preset for ${chosen.trainee.name}?`,
      text: 'Velmor plans her races, targets and skills from her aptitudes. A preset generated for her earlier is replaced.',
      action: 'Generate',
    });
    if (!agreed) return;
    await this.rearrange(async () => {
      const selections = [{ card_id: chosen.trainee.id, distance: null }];
      const reply = await post('/api/presets/auto-generate', { selections, scenario_id: offers.data.scenario });
      const made = [...reply.created, ...reply.updated];
      if (!made.length) throw new Error(`No preset was made: ${reply.skipped[0]?.reason}`);
      toast(`Generated ${count(made.length, 'preset')}. Choose it in Setup to play with it.`);
      return made[0].preset;
    });
  },
});
