/** Most suggestions a list shows at once; the rest are reached by typing more. */
export const SUGGESTION_LIMIT = 50;

/**
 * The suggestions matching typed text: those containing it (trimmed, case-insensitive),
 * the ones starting with it first, each group keeping its given order. An empty text
 * lists everything. The exact current value is left out: picking it would change nothing.
 */
export function filterSuggestions(
  options: readonly string[],
  text: string,
  limit: number = SUGGESTION_LIMIT,
): string[] {
  const wanted = text.trim().toLocaleLowerCase();
  const starts: string[] = [];
  const contains: string[] = [];
  for (const option of options) {
    if (option === text) continue;
    const name = option.toLocaleLowerCase();
    if (name.startsWith(wanted)) starts.push(option);
    else if (name.includes(wanted)) contains.push(option);
  }
  return [...starts, ...contains].slice(0, limit);
}
