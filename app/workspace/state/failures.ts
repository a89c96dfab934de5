// Where the failure of a workspace action is shown, in one table: the frame, the keyboard
// and the menus name the action, and the table decides between an "Error: " toast, a plain
// toast and the host's error line. A screen's own action shows its failure itself, beside
// the user's draft, and reads it from the operation's result.
//
//   reportFailure("open-pane", error, sinks);        // toast "Error: Finish or discard …"
//   await dispatch("money.finance.save", args, SCREEN_SHOWS_FAILURE);
import { messageOf } from "../../store/engine/op-error";
import type { DispatchOptions } from "../../store/engine/dispatch";

export type FailurePlace = "error-toast" | "toast" | "host-line";

export const FAILURE_PLACES = {
  "open-pane": "error-toast",
  "open-in-pane": "error-toast",
  "toggle-split": "error-toast",
  "pane-menu": "error-toast",
  "toggle-details": "error-toast",
  back: "error-toast",
  rename: "error-toast",
  overview: "error-toast",
  "close-pane": "host-line",
  "close-split": "host-line",
  "start-up": "host-line",
  preferences: "host-line",
  settings: "toast",
  window: "toast",
  "start-expense": "toast",
  /** A key whose command has no place of its own (undo, focus mode). */
  key: "toast",
} as const satisfies Record<string, FailurePlace>;

export type FailingAction = keyof typeof FAILURE_PLACES;

/** Where the failures of an action go. */
export interface FailureSinks {
  toast(text: string): void;
  hostLine(text: string): void;
}

/** The text shown for a failure of `action`. */
export function failureText(action: FailingAction, error: unknown): string {
  const message = messageOf(error);
  return FAILURE_PLACES[action] === "toast" ? message : `Error: ${message}`;
}

export function reportFailure(action: FailingAction, error: unknown, sinks: FailureSinks): void {
  const text = failureText(action, error);
  if (FAILURE_PLACES[action] === "host-line") sinks.hostLine(text);
  else sinks.toast(text);
}

/** An operation of a screen: no success toast, and the screen shows the failure. */
export const SCREEN_SHOWS_FAILURE: DispatchOptions = { quiet: true, errors: "caller" };
