// x-plot="{ xName, x: [...], series: [{ name, colour, values }], points }": a line plot that follows
// its data, the width of its element and the theme.
import Alpine from '../vendor/alpine.js';
import uPlot from '../vendor/uplot.js';

const HEIGHT = 230;
const WHOLE_STEPS = [1, 2, 5, 10, 20, 50, 100, 200, 500, 1000, 2000, 5000, 10000];

// A canvas knows no custom properties.
function resolveColour(element, token) {
  element.style.outlineColor = `var(--${token})`;
  return getComputedStyle(element).outlineColor;
}

function options(element, { xName, series, points = false }) {
  const colour = (token) => () => resolveColour(element, token);
  const axis = { stroke: colour('muted'), font: '12px Figtree', ticks: { show: false }, incrs: WHOLE_STEPS };
  return {
    width: element.clientWidth,
    height: HEIGHT,
    cursor: { y: false, drag: { x: false } },
    scales: { x: { time: false, range: (_plot, min, max) => [Math.max(min, 1) - 0.5, max + 0.5] } },
    axes: [
      { ...axis, size: 28, grid: { show: false } },
      { ...axis, size: 52, grid: { stroke: colour('line'), width: 1 } },
    ],
    series: [{ label: xName, value: (_plot, value) => value ?? '' }, ...series.map((line) => ({
      label: line.name,
      value: (_plot, value) => value?.toLocaleString('en') ?? '',
      stroke: colour(line.colour),
      width: 2,
      points: { show: points, size: 7, fill: colour(line.colour) },
    }))],
  };
}

export function plot(element, { expression }, { evaluateLater, effect, cleanup }) {
  const read = evaluateLater(expression);
  let chart;
  let drawnDark;

  effect(() => read((spec) => {
    const data = [spec.x, ...spec.series.map(({ values }) => values)];
    const { dark } = Alpine.store('shell');
    if (chart && dark === drawnDark) return chart.setData(data);
    chart?.destroy();
    chart = new uPlot(options(element, spec), data, element);
    drawnDark = dark;
  }));

  const sizes = new ResizeObserver(() => chart?.setSize({ width: element.clientWidth, height: HEIGHT }));
  sizes.observe(element);
  cleanup(() => {
    sizes.disconnect();
    chart?.destroy();
  });
}
