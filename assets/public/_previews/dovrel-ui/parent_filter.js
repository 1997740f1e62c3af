// Searches and sorts veterans. The page loads this as a plain script, before any module runs.
globalThis.ParentFilter = (() => {
  const stars = (veteran) => veteran.sparks.reduce((sum, spark) => sum + spark.total, 0);

  const ORDERS = {
    'Rank score': (a, b) => b.rank_score - a.rank_score,
    'Newest': (a, b) => b.register_time.localeCompare(a.register_time) || b.id - a.id,
    'Spark stars': (a, b) => stars(b) - stars(a),
    'Affinity': (a, b) => (b.affinity ?? 0) - (a.affinity ?? 0),
    'Name': (a, b) => a.name.localeCompare(b.name),
  };

  // Every word must occur in her name or in the name of a spark of her family.
  function matches(veteran, words) {
    const text = [veteran, ...veteran.sparks].map(({ name }) => name).join(' ').toLowerCase();
    return words.every((word) => text.includes(word));
  }

  function apply(veterans, query, order) {
    const words = query.toLowerCase().split(/\s+/);
    return veterans.filter((veteran) => matches(veteran, words)).sort(ORDERS[order]);
  }

  return { orders: Object.keys(ORDERS), apply };
})();
