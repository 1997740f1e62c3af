// The practice game's stand-in for the `steam-user` package: just what the sign-in script calls,
// without a network. Its users are listed in users.json, beside this file.
'use strict';

const crypto = require('crypto');
const { EventEmitter } = require('events');
const { password, guardCode, appId, users } = require('./users.json');

const TOKEN_LIFE_SECONDS = 200 * 24 * 3600;
const Result = { InvalidPassword: 5, AccessDenied: 15, RateLimitExceeded: 84 };

const encode = (object) => Buffer.from(JSON.stringify(object)).toString('base64url');

function refreshTokenOf(user) {
  const issued = Math.floor(Date.now() / 1000);
  const claims = { iss: 'steam', sub: user.steamId, iat: issued, exp: issued + TOKEN_LIFE_SECONDS };
  const signature = crypto.randomBytes(32).toString('base64url');
  return `${encode({ typ: 'JWT', alg: 'none' })}.${encode(claims)}.${signature}`;
}

function userOfToken(token) {
  try {
    const claims = JSON.parse(Buffer.from(token.split('.')[1], 'base64url'));
    return users.find((user) => user.steamId === claims.sub && claims.exp > Date.now() / 1000);
  } catch {
    return undefined;
  }
}

class SteamUser extends EventEmitter {
  #user = null;

  logOn(details) {
    setImmediate(() =>
      details.refreshToken ? this.#withToken(details.refreshToken) : this.#withPassword(details),
    );
  }

  logOff() {
    this.#user = null;
  }

  get steamID() {
    const user = this.#user;
    return user && { getSteamID64: () => user.steamId };
  }

  ownsApp(id) {
    return id === appId;
  }

  // The practice game reads the Steam id from a ticket's first bytes.
  async createAuthSessionTicket() {
    return { sessionTicket: Buffer.concat([Buffer.from(this.#user.steamId), crypto.randomBytes(47)]) };
  }

  #withToken(token) {
    const user = userOfToken(token);
    if (!user || user.trouble === 'dead_token') return this.#refuse('AccessDenied');
    return this.#admit(user);
  }

  #withPassword(details) {
    const user = users.find(({ name }) => name === details.accountName.toLowerCase());
    if (user?.trouble === 'throttled') return this.#refuse('RateLimitExceeded');
    if (!user || details.password !== password) return this.#refuse('InvalidPassword');

    const byMail = user.trouble === 'email_code';
    const code = byMail ? details.authCode : details.twoFactorCode;
    if ((byMail || user.trouble === 'app_code') && code?.toUpperCase() !== guardCode) {
      const retry = (typed) => this.logOn({ ...details, authCode: typed, twoFactorCode: typed });
      return this.emit('steamGuard', byMail ? 'example.org' : null, retry, Boolean(code));
    }
    this.emit('refreshToken', refreshTokenOf(user));
    return this.#admit(user);
  }

  #admit(user) {
    this.#user = user;
    this.emit('loggedOn');
    this.emit('ownershipCached');
  }

  #refuse(reason) {
    this.emit('error', Object.assign(new Error(reason), { eresult: Result[reason] }));
  }
}

module.exports = SteamUser;
