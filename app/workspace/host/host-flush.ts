// The flush as the workspace host runs it: the steps of flush.ts over this window's
// backend, unsaved-work list, pane widths and preference writer.
import type { LocalBackend } from "../../store/backend/backend";
import { flush, type EditsStatus } from "./flush";
import type { PaneSizesStore } from "./pane-sizes-store";
import type { PreferencesWriter } from "./preferences-writer";
import type { UnsavedWork } from "./unsaved-work";

/** How long one wait for running edits lasts before the flush looks again. */
const EDIT_WAIT_MS = 200;

export interface HostFlushParts {
  backend: Pick<LocalBackend, "idle" | "refusedEdits">;
  unsavedWork: Pick<UnsavedWork, "saveAll">;
  sizes: Pick<PaneSizesStore, "writeIfChanged">;
  preferences: Pick<PreferencesWriter, "retryFailed">;
  clearHostError(): void;
}

export function createHostFlush(parts: HostFlushParts): () => Promise<void> {
  const { backend } = parts;
  return () => {
    // An edit refused before this flush began was shown by its own screen; one that was
    // still being written when the person moved on (or that a save hook started) is not.
    const refusedBefore = backend.refusedEdits();
    const waitForEdits = async (): Promise<EditsStatus> => {
      let timer: ReturnType<typeof setTimeout> | undefined;
      const settled = await Promise.race([
        backend.idle().then(() => true),
        new Promise<boolean>((resolve) => (timer = setTimeout(() => resolve(false), EDIT_WAIT_MS))),
      ]);
      clearTimeout(timer);
      return { running: settled ? 0 : 1, failed: backend.refusedEdits() > refusedBefore };
    };
    return flush({
      blur: () => (document.activeElement as HTMLElement | null)?.blur?.(),
      saveUnsavedWork: () => parts.unsavedWork.saveAll(),
      waitForEdits,
      writePaneWidths: () => parts.sizes.writeIfChanged(),
      vaultIdle: () => backend.idle(),
      retryFailedPreferences: () => parts.preferences.retryFailed(),
      clearHostError: parts.clearHostError,
    });
  };
}
