// The one place that talks to the program.

const LAUNCH_TOKEN = document.querySelector('meta[name="velmor-launch"]')?.content ?? '';

// The program answered, and said no. `reply` is what it said.
export class Refusal extends Error {
  constructor(reply) {
    const { detail } = reply;
    const text = Array.isArray(detail) ? detail.map(({ msg }) => msg).join('. ') : detail;
    super(text || 'Velmor could not do that. The Logs page may say why.');
    this.reply = reply;
  }
}

function send(url, options) {
  const headers = { 'content-type': 'application/json', 'x-velmor-launch': LAUNCH_TOKEN };
  return fetch(url, { headers, ...options }).catch(() => {
    throw new Error('Velmor is not answering.');
  });
}

async function request(url, options) {
  const response = await send(url, options);
  const reply = await response.json().catch(() => ({ success: false }));
  if (!response.ok || reply.success === false) throw new Refusal(reply);
  return reply;
}

export function get(path, query, options) {
  return request(query ? `${path}?${new URLSearchParams(query)}` : path, options);
}

export function post(path, body = {}) {
  return request(path, { method: 'POST', body: JSON.stringify(body) });
}

// Saves what the program sends as a file, under the name it gives.
export async function download(path, method = 'GET') {
  const response = await send(path, { method });
  if (!response.ok) throw new Refusal(await response.json().catch(() => ({})));
  const name = /filename="?([^";]+)"?/.exec(response.headers.get('content-disposition') ?? '')?.[1];
  const link = Object.assign(document.createElement('a'), {
    href: URL.createObjectURL(await response.blob()),
    download: name ?? path.split('/').pop(),
  });
  link.click();
  setTimeout(() => URL.revokeObjectURL(link.href), 1000);
}

// Runs `step` now, and again `interval` ms after each run ends. Answers the function that stops it.
export function poll(step, interval) {
  let stopped = false;
  (async () => {
    while (!stopped) {
      await step();
      await new Promise((resolve) => setTimeout(resolve, interval));
    }
  })();
  return () => { stopped = true; };
}
