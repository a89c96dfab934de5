// When the window locks, saves or compacts by itself: after a quiet spell, when it is hidden,
// and on the lock key. Pure decisions over what the controller knows; it carries them out.
import { IDLE_LIMIT_MS, isLockShortcut } from "./edition";

/** A journal is folded into a new base after this long without input. */
export const COMPACT_IDLE_MS = 30_000;
/** A journal past its bound waits at least this long after the last input. */
const COMPACT_DUE_PAUSE_MS = 2_000;

export interface IdleFacts {
  readonly protected: boolean;
  readonly unlocked: boolean;
  readonly curtain: boolean;
  readonly busy: boolean;
  /** Milliseconds since the last key or pointer press. */
  readonly quiet: number;
  readonly compacting: boolean;
  /** The store has a journal worth folding. */
  readonly compactionWanted: boolean;
  /** The journal is past its bound. */
  readonly compactionDue: boolean;
}

/**
 * Each second: a protected vault locks after the idle limit. Compaction writes the whole
 * vault, which blocks some engines' pages for a while: only after a pause in input, never
 * while a person is typing.
 */
export function idleDecision(facts: IdleFacts): "lock" | "compact" | "wait" {
  if (facts.protected && facts.unlocked && facts.quiet >= IDLE_LIMIT_MS) return "lock";
  if (!facts.unlocked || facts.curtain || facts.busy || facts.compacting || !facts.compactionWanted)
    return "wait";
  const paused =
    facts.quiet >= COMPACT_IDLE_MS || (facts.compactionDue && facts.quiet >= COMPACT_DUE_PAUSE_MS);
  return paused ? "compact" : "wait";
}

export interface VisibilityFacts {
  readonly hidden: boolean;
  readonly unlocked: boolean;
  readonly protected: boolean;
  readonly busy: boolean;
  /** An automatic unlock was dropped because the window was hidden. */
  readonly autoUnlockDropped: boolean;
}

/** Hidden: a protected vault locks, an open one saves. Shown again: a dropped automatic unlock is retried. */
export function visibilityDecision(facts: VisibilityFacts): "retry-unlock" | "lock" | "save" | "nothing" {
  if (!facts.hidden)
    return facts.autoUnlockDropped && !facts.unlocked && !facts.busy ? "retry-unlock" : "nothing";
  if (!facts.unlocked) return "nothing";
  return facts.protected ? "lock" : "save";
}

export interface LockKeyEvent {
  key: string;
  ctrlKey: boolean;
  metaKey: boolean;
  shiftKey: boolean;
  altKey?: boolean;
}

/** The lock key locks only an unlocked, protected vault (an open one has nothing to lock). */
export function takesLockKey(event: LockKeyEvent, facts: { unlocked: boolean; protected: boolean }): boolean {
  return isLockShortcut(event) && facts.unlocked && facts.protected;
}
