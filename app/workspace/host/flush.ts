// The flush that must succeed before any screen is left: blur, save every unsaved-work
// entry, wait for running edits, then write what the host itself holds.

export const EDIT_NOT_SAVED = "An edit could not be saved. Return to your draft.";
export const EDIT_STILL_SAVING = "An edit is still saving. Try again.";
const EDIT_WAITS = 10;

export interface EditsStatus {
  /** Edits still being written. */
  running: number;
  /** An edit ended refused or failed since the last flush. */
  failed: boolean;
}

export interface FlushSteps {
  blur(): void;
  /** The unsaved-work saves in order; rejects with the first failure. */
  saveUnsavedWork(): Promise<void>;
  /** Waits once for the edits being written and reports where they stand. */
  waitForEdits(): Promise<EditsStatus>;
  /** Writes the pane widths now when they differ from the stored preference. */
  writePaneWidths(): Promise<void>;
  /** Waits until the vault has written everything. */
  vaultIdle(): Promise<void>;
  retryFailedPreferences(): Promise<void>;
  clearHostError(): void;
}

export async function flush(steps: FlushSteps): Promise<void> {
  steps.blur();
  await steps.saveUnsavedWork();
  let status: EditsStatus = { running: 0, failed: false };
  for (let wait = 0; wait < EDIT_WAITS; wait++) {
    status = await steps.waitForEdits();
    if (status.failed) throw new Error(EDIT_NOT_SAVED);
    if (status.running === 0) break;
  }
  if (status.running > 0) throw new Error(EDIT_STILL_SAVING);
  await steps.writePaneWidths();
  await steps.vaultIdle();
  await steps.retryFailedPreferences();
  steps.clearHostError();
}
