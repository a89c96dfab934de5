// The palette's budget commands reach the budgets view of the window's first pane through
// here: the command opens that view, then asks; a grid shown already hears it at once, a
// grid still being drawn takes it when it mounts.
//
//   requestBudgetFill("copy");                       // the command
//   useEffect(() => listenForBudgetFill(ask), []);   // the grid

export type BudgetFill = "copy" | "average";

let listener: ((fill: BudgetFill) => void) | null = null;
let pending: BudgetFill | null = null;

export function requestBudgetFill(fill: BudgetFill): void {
  if (listener) listener(fill);
  else pending = fill;
}

/** Listens until the returned function is called; a request made before is handed over now. */
export function listenForBudgetFill(onFill: (fill: BudgetFill) => void): () => void {
  listener = onFill;
  const waiting = pending;
  pending = null;
  if (waiting) onFill(waiting);
  return () => {
    if (listener === onFill) listener = null;
  };
}
