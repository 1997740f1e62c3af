// Settings as data. A field is {key, label, hint, kind, fallback}, with {options} for the kind
// "select" and {min, max, step} for "number". Its `warning(value)` may answer a question that the
// user must agree to first. views/shared/fields.html shows a list of them.
import { ask } from './feedback.js';

export const toggle = (key, label, more) => ({ kind: 'switch', fallback: false, key, label, ...more });
export const amount = (key, label, more) => ({ kind: 'number', key, label, ...more });
export const words = (key, label, more) => ({ kind: 'text', fallback: '', key, label, ...more });

// `options` are [value, name] pairs; the first is the fallback.
export function choice(key, label, options, more) {
  return { kind: 'select', fallback: options[0][0], key, label, options, ...more };
}

// A key may be a path: "scoring_v2.max_failure_chance".
export function readPath(record, key) {
  return key.split('.').reduce((part, name) => part?.[name], record);
}

export function writePath(record, key, value) {
  const names = key.split('.');
  const last = names.pop();
  names.reduce((part, name) => (part[name] ??= {}), record)[last] = value;
}

function enteredValue(field, control) {
  if (field.kind === 'switch') return control.checked;
  if (field.kind === 'select') return field.options[control.selectedIndex][0];
  if (field.kind === 'text') return control.value.trim();
  return control.value === '' ? field.fallback ?? null : control.valueAsNumber;
}

// The methods that the view needs, for a component that has `read(field)` and `write(field, value)`.
export const fieldEditing = {
  async edit(field, control) {
    const value = enteredValue(field, control);
    const warning = field.warning?.(value);
    if (control.reportValidity() && (!warning || await ask({ danger: true, ...warning }))) {
      await this.write(field, value);
    }
    // Shows what is really stored, also after a refusal.
    control[field.kind === 'switch' ? 'checked' : 'value'] = this.read(field) ?? '';
  },
};
