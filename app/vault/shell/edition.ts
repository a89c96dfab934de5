/** The fixed descriptor of this edition; storage, lock and channel names derive from `kind`. */
export const EDITION = {
  kind: "money",
  label: "Money",
  promise: "Make room for a clearer picture.",
  description: "A private ledger for income, spending and monthly budgets.",
} as const;

export type Theme = "light" | "dark";

export function themeOf(value: unknown): Theme {
  return value === "dark" ? "dark" : "light";
}

export const IDLE_LIMIT_MS = 300_000;
export const IDLE_CHECK_MS = 1_000;
export const MIN_PASSPHRASE = 14;
export const MAX_PASSPHRASE = 1024;

/** The lock key, written as the workspace's keys are ("Mod" is Ctrl, or Command on Apple). */
export const LOCK_KEY = "Mod-Shift-l";

/** Ctrl+Shift+L or Cmd+Shift+L (LOCK_KEY), the letter compared in lower case. */
export function isLockShortcut(event: {
  key: string;
  ctrlKey: boolean;
  metaKey: boolean;
  shiftKey: boolean;
  altKey?: boolean;
}): boolean {
  return (
    (event.ctrlKey || event.metaKey) && event.shiftKey && !event.altKey && event.key.toLowerCase() === "l"
  );
}

/** A session or handover id: a lower-case UUID, exactly. */
export function isLowerUuid(value: unknown): value is string {
  return (
    typeof value === "string" && /^[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}$/.test(value)
  );
}
