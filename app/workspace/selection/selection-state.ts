// Which rows of a list are selected, as a pure reducer over row ids. The list passes its
// rows' ids in their shown order where an action needs it (a range, all); the selection
// itself keeps only ids, so it survives scrolling of a virtual list and re-sorting.
//
//   let s = EMPTY_SELECTION;
//   s = selectionReducer(s, { type: "toggle", id: "note:a" });               // a
//   s = selectionReducer(s, { type: "extend", id: "note:d", order: ids });   // a…d

export interface Selection {
  readonly ids: ReadonlySet<string>;
  /** Where a range starts: the row toggled last. */
  readonly anchor: string | null;
}

export type SelectionAction =
  /** Ctrl/⌘ + click, Space, a row's checkbox. */
  | { readonly type: "toggle"; readonly id: string }
  /** Shift + click, Shift + Space, Shift + ↑ ↓: every row from the anchor to this one joins. */
  | { readonly type: "extend"; readonly id: string; readonly order: readonly string[] }
  /** Ctrl/⌘ + A. */
  | { readonly type: "all"; readonly order: readonly string[] }
  | { readonly type: "clear" }
  /** The list changed (a filter, a deletion): rows no longer shown leave the selection. */
  | { readonly type: "keep"; readonly order: readonly string[] };

export const EMPTY_SELECTION: Selection = { ids: new Set(), anchor: null };

export function selectionReducer(state: Selection, action: SelectionAction): Selection {
  switch (action.type) {
    case "toggle": {
      const ids = new Set(state.ids);
      if (ids.has(action.id)) ids.delete(action.id);
      else ids.add(action.id);
      return { ids, anchor: action.id };
    }
    case "extend": {
      const to = action.order.indexOf(action.id);
      if (to < 0) return state;
      const from = state.anchor === null ? -1 : action.order.indexOf(state.anchor);
      // Without an anchor in the list, the range is the row alone and it becomes the anchor.
      if (from < 0) return { ids: new Set(state.ids).add(action.id), anchor: action.id };
      const ids = new Set(state.ids);
      const [lo, hi] = from <= to ? [from, to] : [to, from];
      for (let i = lo; i <= hi; i++) ids.add(action.order[i]!);
      return { ids, anchor: state.anchor };
    }
    case "all":
      if (action.order.length === state.ids.size && action.order.every((id) => state.ids.has(id))) {
        return state;
      }
      return { ids: new Set(action.order), anchor: state.anchor };
    case "clear":
      return state.ids.size === 0 && state.anchor === null ? state : EMPTY_SELECTION;
    case "keep": {
      if (state.ids.size === 0) return state;
      const shown = new Set(action.order);
      const ids = new Set([...state.ids].filter((id) => shown.has(id)));
      const anchor = state.anchor !== null && shown.has(state.anchor) ? state.anchor : null;
      if (ids.size === state.ids.size && anchor === state.anchor) return state;
      return { ids, anchor };
    }
  }
}
