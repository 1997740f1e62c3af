// Where the game's master.mdb is, on the first run and in Settings.
import { get, post } from '../lib/api.js';
import { act, toast } from '../lib/feedback.js';
import { remote } from '../lib/remote.js';

export const masterData = () => ({
  master: remote(() => get('/api/master-data/status'), {}),
  busy: false,

  init() { this.master.load(); },

  get found() { return Boolean(this.master.data.exists); },

  get verdict() {
    const { modified, behind_game, access_error } = this.master.data;
    if (access_error) return `The file cannot be read: ${access_error}`;
    if (!this.found) return 'The file master.mdb was not found. Start the game once so that it downloads its data, or enter the path of the file.';
    if (behind_game) return 'The game has been updated since. Start it once so that it downloads its new data.';
    return `Found, last changed ${modified}.`;
  },

  choose(path) { return this.change('/api/master-data/path', { master_mdb_path: path }); },
  findAutomatically() { return this.change('/api/settings/master-data-source'); },
  rebuild() { return this.change('/api/master-data/generate'); },

  change(path, body) {
    return act(this, async () => {
      const reply = await post(path, body);
      await this.master.load();
      if (reply.generation_error) throw new Error(reply.generation_error);
      if (!this.found) throw new Error('There is no master.mdb there.');
      toast('The game data is up to date.');
    });
  },
});
