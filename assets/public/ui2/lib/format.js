// Numbers, times and counts, as the user reads them.

export const number = (value) => Math.round(value ?? 0).toLocaleString('en');

export const count = (amount, noun) => `${number(amount)} ${noun}${amount === 1 ? '' : 's'}`;

export const capital = (text) => text.charAt(0).toUpperCase() + text.slice(1);

// From an ISO text, or from seconds since 1970.
export function moment(time) {
  const date = new Date(typeof time === 'number' ? time * 1000 : time);
  if (Number.isNaN(date.getTime())) return '';
  const parts = { month: 'short', day: 'numeric', hour: 'numeric', minute: '2-digit' };
  return date.toLocaleString(undefined, parts);
}

// The parts that are there, on one line.
export const line = (...parts) => parts.filter(Boolean).join(' · ');
