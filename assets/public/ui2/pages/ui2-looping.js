// Accounts → Training → Looping: who trains next and with which parents, chosen by the program
// from the account itself, career after career. The panel edits the looping settings, shows what
// the next step between careers would pick, and lets the user arm the freeing of veterans only
// right after it has listed what would go.
import { get, post } from '../lib/api.js';
import { act, ask, toast } from '../lib/feedback.js';
import { remote } from '../lib/remote.js';

const AFFINITIES = [['any', 'Any pair'], ['circle', '○ or better'], ['double', '◎ only']];

export const looping = () => ({
  reply: null,
  busy: false,
  queueRefusal: '',
  preview: remote(() => get('/api/looping/preview'), null),
  queue: remote(() => get('/api/rotation'), null),

  async init() {
    await this.load();
  },

  async load() {
    this.reply = await get('/api/settings/looping').catch((error) => {
      toast(error.message, 'bad');
      return this.reply;
    });
    await Promise.all([this.preview.load(), this.queue.load()]);
  },

  get settings() { return this.reply?.settings ?? {}; },
  get mode() { return this.settings.mode ?? 'off'; },
  get modes() { return this.reply?.modes ?? []; },
  get affinities() { return AFFINITIES; },
  get next() { return this.preview.data; },
  get box() { return this.preview.data?.box; },
  get every() { return this.preview.data?.every; },
  get perVoz() { return this.preview.data?.per_voz; },

  // Saves one change, then shows what it means for the next career.
  save(change, done = 'Looping saved') {
    return act(this, async () => {
      this.reply = await post('/api/settings/looping', change);
      toast(done);
      await this.preview.load();
    });
  },

  chooseMode(word) { return this.save({ mode: word }); },
  setLimit(value) { return this.save({ careers_max: Number(value) || 0 }); },
  setFixedOn(on) { return this.save({ ace: { on } }); },
  setFixed(id) { return this.save({ ace: { own_id: Number(id) || 0 } }); },
  setAffinity(word) { return this.save({ best: { min_affinity: word } }); },
  setDeck(row, deck) { return this.save({ razo: { [row.chara]: { deck: Number(deck) || 0 } } }); },
  setPreset(row, preset) { return this.save({ razo: { [row.chara]: { preset: preset.trim() } } }); },

  parentLine(parent) {
    const name = parent.name || `#${parent.id}`;
    return parent.borrowed ? `${name} (borrowed)` : name;
  },
  affinityLine(affinity) {
    return affinity ? `${affinity.symbol} ${affinity.points}` : 'affinity unknown';
  },

  // Freeing deletes veterans, so it takes the dry run that the panel shows now.
  async setFreeing(on) {
    if (!on) return this.save({ box: { free_loop_veterans: false } }, 'Looping frees no veterans');
    await this.preview.load();
    const { digest, would_free: count } = this.box ?? {};
    const agreed = await ask({
      title: 'Free room in the veteran box?',
      text: `When the box is full, Looping may free the veterans it bred that the loop no longer needs: ${count} now, as listed.`,
      action: 'Free them when the box is full',
      danger: true,
    });
    if (agreed) await this.save({ box: { free_loop_veterans: true }, digest }, 'Freeing is armed');
  },

  async resetLoop() {
    const text = 'The careers counted, the round of Every voz once and the loop\'s veterans start again from nothing. The settings stay.';
    if (!await ask({ title: 'Reset the loop?', text, action: 'Reset the loop', danger: true })) return;
    await act(this, async () => {
      this.reply = await post('/api/looping/reset');
      toast('The loop starts again');
      await this.preview.load();
    });
  },

  // The old trainee queue stays readable, but only Looping picks who trains now.
  async switchQueueOn() {
    await act(this, async () => {
      this.queueRefusal = '';
      await post('/api/rotation', { enabled: true }).catch((error) => {
        if (!error.reply?.error) throw error;
        this.queueRefusal = error.reply.error;
      });
      await this.queue.load();
    });
  },
});
