// Fills each element marked data-view="name" with views/name.html. These files are the only markup
// that a script ever inserts; all text from the game or the user goes through x-text.

const sources = new Map();

function source(name) {
  if (!sources.has(name)) {
    sources.set(name, fetch(`/ui2-asset/views/${name}.html`).then((reply) => reply.text()));
  }
  return sources.get(name);
}

async function fill(element) {
  element.innerHTML = await source(element.dataset.view);
  await inlineViews(element);
}

export async function inlineViews(root) {
  await Promise.all([
    ...[...root.querySelectorAll('[data-view]')].map(fill),
    ...[...root.querySelectorAll('template')].map(({ content }) => inlineViews(content)),
  ]);
}
