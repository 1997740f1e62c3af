// Data that comes from the program, with the states that views/shared/list-state.html shows.
// Data that is already there stays on screen while it is loaded again.
export function remote(fetchData, initial = []) {
  let newest = 0;
  return {
    data: initial,
    ready: false,
    error: '',

    get loading() { return !this.ready && !this.error; },
    get empty() { return this.ready && this.data?.length === 0; },

    async load(...args) {
      const ticket = ++newest;
      const outcome = await fetchData(...args).then(
        (data) => ({ data, ready: true, error: '' }),
        (error) => ({ error: error.message }));
      if (ticket === newest) Object.assign(this, outcome);
    },
  };
}
