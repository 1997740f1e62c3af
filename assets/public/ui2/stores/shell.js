// The frame around the pages: which one shows, the theme and the status rail.
import Alpine from '../vendor/alpine.js';

const PAGES = [
  { id: 'dashboard', title: 'Dashboard', needsGame: true },
  { id: 'setup', title: 'Setup', needsGame: true },
  { id: 'presets', title: 'Presets' },
  { id: 'veterans', title: 'Veterans', needsGame: true },
  { id: 'history', title: 'History' },
  { id: 'dailies', title: 'Dailies', needsGame: true },
  { id: 'social', title: 'Social' },
  { id: 'schedule', title: 'Schedule' },
  { id: 'qorv', title: 'Community' },
  { id: 'accounts', title: 'Accounts', opensGroup: true },
  { id: 'settings', title: 'Settings' },
  { id: 'logs', title: 'Logs' },
  { id: 'help', title: 'Help', opensGroup: true },
  { id: 'catalogue', title: 'Features' },
];

const systemDark = matchMedia('(prefers-color-scheme: dark)');
const pageOfAddress = () => PAGES.find(({ id }) => `#${id}` === location.hash) ?? PAGES[0];

export const shell = {
  pages: PAGES,
  wanted: pageOfAddress(),
  dark: false,
  railOpen: localStorage.rail !== 'closed',

  init() {
    this.applyTheme();
    systemDark.addEventListener('change', () => this.applyTheme());
    addEventListener('hashchange', () => this.follow());
    Alpine.effect(() => { document.title = `${this.wanted.title} · Velmor`; });

    // The server puts this button into the page.
    Alpine.bind(document.getElementById('u2-rail-toggle'), {
      ':aria-pressed': '$store.shell.railOpen',
      '@click': '$store.shell.toggleRail()',
    });
  },

  // A page that needs the game gives way to the sign-in.
  get page() {
    const { status, session } = Alpine.store('live');
    if (!this.wanted.needsGame || session) return this.wanted.id;
    return status && !status.signed_in ? 'welcome' : null;
  },

  // Until something has been played, the rail would have nothing to say.
  get rail() {
    const { running, deeds } = Alpine.store('live');
    if (!running && !deeds.length) return 'absent';
    return this.railOpen ? 'open' : 'closed';
  },

  follow() {
    this.wanted = pageOfAddress();
    document.querySelector('main').focus({ preventScroll: true });
    scrollTo(0, 0);
  },

  applyTheme() {
    this.dark = localStorage.theme ? localStorage.theme === 'dark' : systemDark.matches;
    document.documentElement.dataset.theme = this.dark ? 'dark' : 'light';
  },

  toggleTheme() {
    localStorage.theme = this.dark ? 'light' : 'dark';
    this.applyTheme();
  },

  toggleRail() {
    this.railOpen = !this.railOpen;
    localStorage.rail = this.railOpen ? 'open' : 'closed';
  },
};
