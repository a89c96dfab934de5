// Region navigation (F6 / Shift+F6): the order in which the present regions are visited.

export const REGION_ORDER = [
  "rail",
  "pane-1-toolbar",
  "pane-1-surface",
  "pane-2-toolbar",
  "pane-2-surface",
  "pane-3-toolbar",
  "pane-3-surface",
  "composer",
  "details",
  "settings",
] as const;
