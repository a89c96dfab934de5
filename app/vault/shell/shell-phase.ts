// Where the window is in its life, as one value: the screens read it (and the flags derived
// from it), the controller moves it along.
//
//   starting ──► locked ◄──► unlocked ◄──► curtain ──► (the page reloads)
//   receiving ─┘   ▲             ▲
//                  └─────────────┘ (a note window's hand-over fails, or succeeds)

export type ShellPhase =
  /** Reading the stored vault, and opening it at once where this device may. */
  | "starting"
  /** A note window waiting for the vault its opener hands over. */
  | "receiving"
  /** The lock screen: create, unlock or restore. */
  | "locked"
  /** The workspace shows the vault. */
  | "unlocked"
  /** Still unlocked, behind the lock curtain: saving for a lock, or stopped by a draft. */
  | "curtain";

/** The flags the screens have always read, derived from the phase. */
export interface PhaseFlags {
  readonly loading: boolean;
  readonly openingNoteWindow: boolean;
  readonly unlocked: boolean;
  readonly curtain: boolean;
}

export function phaseFlags(phase: ShellPhase): PhaseFlags {
  return {
    loading: phase === "starting" || phase === "receiving",
    openingNoteWindow: phase === "receiving",
    unlocked: phase === "unlocked" || phase === "curtain",
    curtain: phase === "curtain",
  };
}

/** Start-up is over: a window still starting shows the lock screen. */
export function afterStart(phase: ShellPhase): ShellPhase {
  return phase === "starting" || phase === "receiving" ? "locked" : phase;
}
