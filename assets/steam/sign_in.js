// Signs in to Steam for Velmor and, unless asked for a login only, mints a game ticket.
//
// Velmor feeds this script to `node -`. Secrets arrive in the environment, never as arguments.
// The result is one JSON object per line on standard output; a failure is an exit code and a
// marker on standard error.
'use strict';

const crypto = require('crypto');
const fs = require('fs');
const SteamUser = require('steam-user');

const Exit = { ok: 0, failed: 1, needGuard: 2, throttled: 3, guardRejected: 4 };

const GLOBAL_APP_ID = 3224770;
const JAPANESE_APP_ID = 3224771;  // the practice game's
const OWNERSHIP_WAIT_MS = 30000;
const LOG_OFF_WAIT_MS = 100;

// Steam's result numbers, by what Velmor makes of them.
const THROTTLED = [84, 87];
const WRONG_CODE = [65, 88];
const RESTRICTED = [17, 43, 51, 73];
const WRONG_PASSWORD = [5, 18];
const DEAD_TOKEN = [5, 8, 15, 26, 27];
const TRANSIENT = [3, 6, 10, 16, 20, 34, 48];

function option(name) {
  const at = process.argv.indexOf(name);
  return at < 0 ? '' : process.argv[at + 1] || '';
}

const request = {
  username: option('--username'),
  dataDirectory: option('--data-dir') || null,
  appId: Number(option('--appid')) || GLOBAL_APP_ID,
  loginOnly: process.argv.includes('--login-only'),
  checkOwnership: process.argv.includes('--check-ownership'),
  password: process.env.VELMOR_STEAM_PASSWORD || '',
  guardCode: process.env.VELMOR_STEAM_CODE || '',
  sharedSecret: process.env.VELMOR_STEAM_SHARED_SECRET || '',
  refreshToken: process.env.VELMOR_STEAM_REFRESH_TOKEN || '',
};

// Written synchronously, so that nothing is lost when the process exits.
const report = (object) => fs.writeSync(1, JSON.stringify(object) + '\n');
const note = (text) => fs.writeSync(2, text + '\n');

function fail(code, text) {
  note(text);
  process.exit(code);
}

// The five-character code that the Steam Mobile app would show now.
function authenticatorCode(sharedSecret) {
  const alphabet = '23456789BCDFGHJKMNPQRTVWXY';
  const period = Buffer.alloc(8);
  period.writeBigUInt64BE(BigInt(Math.floor(Date.now() / 30000)));
  const mac = crypto.createHmac('sha1', Buffer.from(sharedSecret, 'base64')).update(period).digest();
  let value = mac.readUInt32BE(mac[19] & 0x0f) & 0x7fffffff;
  let code = '';
  for (let i = 0; i < 5; i++) {
    code += alphabet[value % alphabet.length];
    value = Math.floor(value / alphabet.length);
  }
  return code;
}

const code =
  request.guardCode || (request.sharedSecret ? authenticatorCode(request.sharedSecret) : '');

function logOnDetails() {
  if (request.refreshToken) return { refreshToken: request.refreshToken };
  const details = { accountName: request.username, password: request.password };
  // Which kind of code the account uses is not known before Steam answers.
  return code ? { ...details, twoFactorCode: code, authCode: code } : details;
}

function failLogin(error) {
  const result = Number(error.eresult) || 0;
  const text = `Error: ${error.message}`;
  if (THROTTLED.includes(result)) fail(Exit.throttled, `THROTTLED:${result} ${text}`);
  if (WRONG_CODE.includes(result)) fail(Exit.guardRejected, `GUARD_REJECTED:code ${text}`);
  if (RESTRICTED.includes(result)) fail(Exit.failed, `ACCOUNT_RESTRICTED ${text}`);
  if (TRANSIENT.includes(result)) fail(Exit.failed, `${text}\nERESULT_${result}:TRANSIENT`);
  if (request.refreshToken) {
    if (DEAD_TOKEN.includes(result) || /refreshToken|JWT/.test(error.message)) {
      fail(Exit.failed, `REFRESH_TOKEN_DEAD ${text}`);
    }
  } else if (WRONG_PASSWORD.includes(result)) {
    fail(Exit.failed, `BAD_CREDENTIALS ${text}`);
  }
  fail(Exit.failed, text);
}

const client = new SteamUser({
  dataDirectory: request.dataDirectory,
  autoRelogin: false,
  renewRefreshTokens: true,
  enablePicsCache: request.checkOwnership,
});

let refreshToken = '';
const ownershipCached = new Promise((resolve) => client.once('ownershipCached', () => resolve(true)));

async function ownership() {
  const gaveUp = new Promise((resolve) => setTimeout(resolve, OWNERSHIP_WAIT_MS, false));
  if (!(await Promise.race([ownershipCached, gaveUp]))) return {};
  return { owns_global: client.ownsApp(GLOBAL_APP_ID), owns_jp: client.ownsApp(JAPANESE_APP_ID) };
}

async function gameTicket() {
  try {
    const { sessionTicket } = await client.createAuthSessionTicket(request.appId);
    return { session_ticket: sessionTicket.toString('hex').toUpperCase() };
  } catch (error) {
    return fail(Exit.failed, `Ticket error: ${error.message}`);
  }
}

async function finishLogin() {
  note('logged in as the requested account');
  const result = { steam_id: client.steamID.getSteamID64() };
  if (request.checkOwnership) Object.assign(result, await ownership());
  if (!request.loginOnly) Object.assign(result, await gameTicket());
  report(refreshToken ? { ...result, refresh_token: refreshToken } : result);
  client.logOff();
  setTimeout(() => process.exit(Exit.ok), LOG_OFF_WAIT_MS);
}

// Reported at once: Velmor keeps the session even when a later step fails.
client.on('refreshToken', (token) => {
  refreshToken = token;
  report({ refresh_token: token });
});
client.on('steamGuard', (domain, _answer, lastCodeWrong) => {
  const method = domain ? 'email' : 'app';
  if (lastCodeWrong || code) fail(Exit.guardRejected, `GUARD_REJECTED:${method}`);
  fail(Exit.needGuard, `NEED_GUARD:${method}`);
});
client.on('loggedOn', finishLogin);
client.on('error', failLogin);
process.on('uncaughtException', failLogin);
process.on('unhandledRejection', failLogin);

client.logOn(logOnDetails());
