// Setup: how much say the chosen trainee's own training profile has.
import { get, post } from '../lib/api.js';
import { act } from '../lib/feedback.js';
import { choice, fieldEditing } from '../lib/fields.js';
import { remote } from '../lib/remote.js';

const MODES = [['disabled', 'Ignore it'], ['hint', 'Only report where it differs'], ['authoritative', 'Let it steer the training']];

export const traineeProfile = () => ({
  ...fieldEditing,
  profile: remote(async (query) => (await get('/api/character-profile/active', query)).profile, null),

  get fields() {
    const hint = `Training advice from the profile "${this.profile.data?.display_name}".`;
    return this.profile.ready ? [choice('mode', 'Trainee profile', MODES, { hint })] : [];
  },

  follow(card_id, scenario_id) { if (card_id) this.profile.load({ card_id, scenario_id }); },

  read() { return this.profile.data?.mode; },

  write(_field, mode) {
    return act({}, async () => {
      await post('/api/character-profile/mode', { profile_id: this.profile.data.profile_id, mode });
      this.profile.data.mode = mode;
    });
  },
});
