// Toasts, and the one dialog that asks before something is spent, deleted or named.
import Alpine from '../vendor/alpine.js';

const TOAST_MS = { good: 3500, bad: 9000 };
let toastCount = 0;

export const feedback = Alpine.reactive({ toasts: [], question: null });

export function toast(text, tone = 'good') {
  const id = ++toastCount;
  feedback.toasts.push({ id, text, tone });
  setTimeout(() => { feedback.toasts = feedback.toasts.filter((t) => t.id !== id); }, TOAST_MS[tone]);
}

// {title, text, action, danger}: answers whether the user agreed. With {label, value} it asks for a
// text as well, and answers that in place of true.
export function ask(question) {
  return new Promise((resolve) => {
    feedback.question = {
      value: '',
      ...question,
      close(agreed) {
        resolve(agreed && (!this.label || this.value.trim()));
        feedback.question = null;
      },
    };
  });
}

// Runs an action of the user's while `owner.busy` holds its buttons; a failure becomes a toast.
export async function act(owner, action) {
  owner.busy = true;
  try {
    await action();
  } catch (error) {
    toast(error.message, 'bad');
  } finally {
    owner.busy = false;
  }
}
