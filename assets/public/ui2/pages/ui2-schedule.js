// Schedule: the weekly grid of run windows in which Velmor starts careers by itself, each window
// naming the preset that it runs; the main switch and the scheduler's other choices; where the
// week stands now; and named templates that keep a grid for later.
import { get, poll, post } from '../lib/api.js';
import { act, ask, toast } from '../lib/feedback.js';
import { remote } from '../lib/remote.js';

const DAYS = [
  ['mon', 'Monday'], ['tue', 'Tuesday'], ['wed', 'Wednesday'], ['thu', 'Thursday'],
  ['fri', 'Friday'], ['sat', 'Saturday'], ['sun', 'Sunday'],
].map(([key, title]) => ({ key, title }));
const HOURS = Array.from({ length: 24 }, (_, hour) => hour);
const STATUS_MS = 5000;

const MODES = {
  paused: 'Switched off',
  running: 'In a window',
  upcoming: 'Waiting for the next window',
  none: 'No window in the next week',
  unknown: 'Not known yet',
};

const clock = (hour) => `${String(hour).padStart(2, '0')}:00`;
const minutesOf = (text) => {
  const [hours, minutes] = String(text).split(':').map(Number);
  return hours * 60 + minutes;
};

export const schedule = () => ({
  config: null,
  reply: null,
  busy: false,
  dirty: false,
  status: null,
  drawing: null,
  templateName: '',
  presets: remote(async () => (await get('/api/presets')).presets.map(({ name }) => name)),
  templates: remote(async () => (await get('/api/schedule/templates')).templates),

  init() {
    this.load();
    this.presets.load();
    this.templates.load();
    this.stopPolling = poll(() => this.loadStatus(), STATUS_MS);
  },

  destroy() { this.stopPolling?.(); },

  async load() {
    await act(this, async () => this.take(await get('/api/schedule')));
  },

  async loadStatus() {
    this.status = await get('/api/schedule/status').catch(() => this.status);
  },

  take(reply) {
    const { success, next_run: nextRun, mode, has_run_config: hasRunConfig, ...config } = reply;
    for (const { key } of DAYS) config.days[key].windows.forEach((w) => { w.preset ??= 'Default'; });
    this.config = config;
    this.reply = { nextRun, mode, hasRunConfig };
    this.dirty = false;
  },

  get days() { return DAYS; },
  get hours() { return HOURS; },
  // The scheduler's own view once its thread runs; until then the one of the saved schedule.
  get mode() { return this.status?.mode !== 'unknown' && this.status?.mode ? this.status.mode : this.reply?.mode; },
  get modeText() { return MODES[this.mode] ?? MODES.unknown; },
  get nextBoundary() { return this.status?.next_boundary ?? this.reply?.nextRun ?? null; },
  get boundaryLabel() { return this.mode === 'running' ? 'Window ends' : 'Next run'; },
  // What else the scheduler has to tell, only when there is something.
  get standingFacts() {
    const { breaks_planned: breaks, on_break_until: breakUntil, consecutive_start_fails: fails, loop_owned: owned, soft_stop: softStop } = this.status ?? {};
    return [
      breaks && ['Breaks planned', String(breaks)],
      breakUntil && ['On a break until', String(breakUntil)],
      fails && ['Failed starts in a row', String(fails)],
      owned && ['The running loop', softStop ? 'Started by the schedule, ends after this career' : 'Started by the schedule'],
    ].filter(Boolean);
  },
  get presetNames() { return ['Default', ...(this.presets.data ?? []).filter((name) => name !== 'Default')]; },
  clock,

  windowsOf(day) { return this.config.days[day].windows; },

  // An hour cell is shaded when a window of that day covers part of it.
  covered(day, hour) {
    const [from, to] = [hour * 60, hour * 60 + 60];
    const drawn = this.drawing?.day === day
      && hour >= Math.min(this.drawing.from, this.drawing.to)
      && hour <= Math.max(this.drawing.from, this.drawing.to);
    return drawn || this.windowsOf(day).some(({ s, e }) => {
      const end = minutesOf(e) <= minutesOf(s) ? 24 * 60 : minutesOf(e);
      return minutesOf(s) < to && end > from;
    });
  },

  // A window is drawn by pressing on one hour of a day and letting go on another.
  startDrawing(day, hour) { this.drawing = { day, from: hour, to: hour }; },
  extendDrawing(day, hour) { if (this.drawing?.day === day) this.drawing.to = hour; },
  finishDrawing() {
    if (!this.drawing) return;
    const { day, from, to } = this.drawing;
    this.drawing = null;
    const [first, last] = [Math.min(from, to), Math.max(from, to)];
    this.addWindow(day, clock(first), last === 23 ? '23:59' : clock(last + 1));
  },

  addWindow(day, s = '20:00', e = '22:00') {
    const entry = this.config.days[day];
    entry.windows.push({ s, e, preset: 'Default' });
    entry.on = true;
    this.dirty = true;
  },

  removeWindow(day, index) {
    this.windowsOf(day).splice(index, 1);
    this.dirty = true;
  },

  change(apply) {
    apply(this.config);
    this.dirty = true;
  },

  save() {
    return act(this, async () => {
      const { schedule: saved } = await post('/api/schedule', this.config);
      this.take(await get('/api/schedule'));
      toast(saved.master ? 'Schedule saved and switched on' : 'Schedule saved');
      await this.loadStatus();
    });
  },

  // The main switch is saved at once, with the grid as it stands.
  switchOn(on) {
    this.config.master = on;
    return this.save();
  },

  saveTemplate() {
    const name = this.templateName.trim();
    return act(this, async () => {
      if (this.dirty) throw new Error('Save the schedule first: a template keeps the saved grid.');
      await post('/api/schedule/templates/save', { name });
      toast(`Template ${name} saved`);
      this.templateName = '';
      await this.templates.load();
    });
  },

  loadTemplate(name) {
    return act(this, async () => {
      await post('/api/schedule/templates/load', { name });
      this.take(await get('/api/schedule'));
      toast(`Loaded the windows of ${name}`);
      await this.loadStatus();
    });
  },

  async deleteTemplate(name) {
    const agreed = await ask({
      title: `Delete the template ${name}?`,
      text: 'The schedule keeps its windows; only the saved template goes.',
      action: 'Delete it',
      danger: true,
    });
    if (!agreed) return;
    await act(this, async () => {
      await post('/api/schedule/templates/delete', { name });
      toast(`Template ${name} deleted`);
      await this.templates.load();
    });
  },

  templateLine({ days_on: daysOn, windows, saved_at: savedAt }) {
    const plural = (count, word) => `${count} ${word}${count === 1 ? '' : 's'}`;
    return `${plural(daysOn, 'day')} on · ${plural(windows, 'window')}${savedAt ? ` · saved ${savedAt}` : ''}`;
  },
});
