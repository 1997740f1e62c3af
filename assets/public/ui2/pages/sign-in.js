// The Steam sign-in, with its Guard code.
import { get, post } from '../lib/api.js';
import { line } from '../lib/format.js';

export const signIn = () => ({
  username: '',
  password: '',
  code: '',
  needsCode: false,
  refusal: '',
  savedUser: '',
  busy: false,

  async init() {
    const [steam, preflight] = await Promise.allSettled([get('/api/steam/status'), get('/api/signin/preflight')]);
    if (steam.value?.steam_linked) this.savedUser = steam.value.username_masked;
    if (preflight.value?.ok === false) {
      this.refusal = `Steam sign-in cannot work yet: ${line(...preflight.value.problems, ...preflight.value.advice)}`;
    }
  },

  get working() { return this.busy || this.$store.live.status.signing_in; },

  // The answer to this form, or else why the sign-in at start-up failed.
  get problem() {
    const earlier = this.$store.live.status.signin_problem;
    if (this.working) return '';
    return this.refusal || (earlier ? `${earlier.message} ${earlier.what_to_do}` : '');
  },

  submit() {
    const { username, password, code } = this;
    return this.attempt('/api/steam/login', { username, password, code });
  },

  useSaved() { return this.attempt('/api/login'); },

  async attempt(path, body) {
    Object.assign(this, { busy: true, refusal: '' });
    try {
      await post(path, body);
    } catch (error) {
      Object.assign(this, { refusal: error.message, needsCode: Boolean(error.reply?.needs_2fa), code: '' });
    }
    await this.$store.live.reloadSession();
    this.busy = false;
  },
});
