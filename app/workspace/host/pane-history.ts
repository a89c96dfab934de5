// Back and forward for a secondary pane: the records it showed, at most 100 entries.

export const PANE_HISTORY_LIMIT = 100;

export interface PaneHistory {
  readonly entries: readonly string[];
  /** The current entry, -1 while empty. */
  readonly index: number;
}

export const EMPTY_HISTORY: PaneHistory = { entries: [], index: -1 };

/** A record shown other than by back or forward: drops the forward entries and appends it. */
export function recordShown(history: PaneHistory, id: string): PaneHistory {
  if (history.entries[history.index] === id) return history;
  const entries = [...history.entries.slice(0, history.index + 1), id];
  const dropped = Math.max(0, entries.length - PANE_HISTORY_LIMIT);
  return { entries: entries.slice(dropped), index: entries.length - 1 - dropped };
}

/**
 * The nearest usable entry in a direction (a record that exists, is not archived and is not
 * shown in another pane). From a blank pane, back starts at the current entry itself.
 */
export function historyStep(
  history: PaneHistory,
  direction: -1 | 1,
  usable: (id: string) => boolean,
  fromBlank: boolean,
): { history: PaneHistory; id: string } | null {
  const start = fromBlank && direction < 0 ? history.index : history.index + direction;
  for (let i = start; i >= 0 && i < history.entries.length; i += direction) {
    const id = history.entries[i];
    if (id !== undefined && usable(id)) return { history: { ...history, index: i }, id };
  }
  return null;
}

export function canStep(
  history: PaneHistory,
  direction: -1 | 1,
  usable: (id: string) => boolean,
  fromBlank: boolean,
): boolean {
  return historyStep(history, direction, usable, fromBlank) !== null;
}

export interface PaneHistories {
  readonly 2: PaneHistory;
  readonly 3: PaneHistory;
}

export const NO_HISTORIES: PaneHistories = { 2: EMPTY_HISTORY, 3: EMPTY_HISTORY };

/** After pane 2 or 3 closed: pane 3 moving up to position 2 takes its own history along. */
export function historiesAfterClose(all: PaneHistories, pane: 2 | 3): PaneHistories {
  return pane === 2 ? { 2: all[3], 3: EMPTY_HISTORY } : { 2: all[2], 3: EMPTY_HISTORY };
}
