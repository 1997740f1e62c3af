// What the markup of every page may use: <v-icon>, <v-silks>, x-plot, $fmt, $game and $feedback.
import { Icon, Silks } from '/ui2-asset/lib/art.js';
import { feedback } from '/ui2-asset/lib/feedback.js';
import * as format from '/ui2-asset/lib/format.js';
import * as game from '/ui2-asset/lib/game.js';
import { plot } from '/ui2-asset/lib/plot.js';

export function installUi(Alpine) {
  customElements.define('v-icon', Icon);
  customElements.define('v-silks', Silks);
  Alpine.directive('plot', plot);
  Alpine.magic('fmt', () => format);
  Alpine.magic('game', () => game);
  Alpine.magic('feedback', () => feedback);
}
