// Velmor and the practice game, started by scripts/run in a home of their own.
import { spawn } from 'node:child_process';
import { once } from 'node:events';
import { mkdtempSync, rmSync } from 'node:fs';
import { createServer } from 'node:net';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { fileURLToPath } from 'node:url';

const RUN_SCRIPT = fileURLToPath(new URL('../../../scripts/run', import.meta.url));

async function freePort() {
  const server = createServer().listen(0, '127.0.0.1');
  await once(server, 'listening');
  const { port } = server.address();
  await new Promise((resolve) => server.close(resolve));
  return port;
}

export class Program {
  #home = mkdtempSync(join(tmpdir(), 'velmor-browser-'));
  #port;
  #process;
  #packaged;

  // A packaged program is Velmor.exe, signed as the practice game's releases are, so that it can
  // update itself from the practice feed.
  constructor({ packaged = false } = {}) {
    this.#packaged = packaged;
  }

  // `rate` is how many times faster than real time the game's clock runs.
  async start(rate) {
    if (!process.env.VELMOR_BIN) throw new Error('Set VELMOR_BIN to the folder of the built programs.');
    this.#port ??= await freePort();
    const options = ['--home', this.#home, '--port', this.#port, '--rate', rate, '--no-browser'];
    if (this.#packaged) options.push('--packaged');
    this.#process = spawn(RUN_SCRIPT, options.map(String), { stdio: ['ignore', 'pipe', 'pipe'] });
    this.address = await this.#printedAddress();
  }

  #printedAddress() {
    return new Promise((resolve, reject) => {
      let output = '';
      const read = (text) => {
        output += text;
        this.game ??= output.match(/The practice game is at (\S+),/)?.[1];
        const address = output.match(/Web UI at: (\S+)\s/)?.[1];
        if (address) resolve(address);
      };
      this.#process.stdout.on('data', read);
      this.#process.stderr.on('data', read);
      this.#process.on('exit', () => reject(new Error(`Velmor did not start:\n${output}`)));
    });
  }

  // Where the tuned model files and engines.json of the running profile are.
  get modelsFolder() { return join(this.#home, 'program', 'rir_eziriri', 'default', 'models'); }

  async stop() {
    if (this.#process?.exitCode !== null) return;
    this.#process.kill();
    await once(this.#process, 'exit');
  }

  async remove() {
    await this.stop();
    rmSync(this.#home, { recursive: true, force: true });
  }
}
