// Writes the host's preferences (focus mode, pane widths, rail order). A failed write is
// kept and retried by the next flush, so a transient storage error loses no choice.
//
//   const writer = createPreferencesWriter(backend, showError);
//   void writer.set("notes.focus", true);
//   await writer.retryFailed();   // inside the flush
import { messageOf } from "../../store/engine/op-error";

export interface PreferenceStore {
  prefs(): Record<string, unknown>;
  savePrefs(next: Record<string, unknown>, base?: Record<string, unknown>): Promise<void>;
}

export interface PreferencesWriter {
  set(key: string, value: unknown): Promise<void>;
  /** Whether a write failed and waits for its retry. */
  failed(): boolean;
  retryFailed(): Promise<void>;
}

export function createPreferencesWriter(
  store: PreferenceStore,
  showError: (message: string) => void,
): PreferencesWriter {
  const failedValues = new Map<string, unknown>();

  async function write(values: ReadonlyMap<string, unknown>): Promise<void> {
    const base = store.prefs();
    const next = { ...base };
    for (const [key, value] of values) next[key] = value;
    try {
      await store.savePrefs(next, base);
      for (const key of values.keys()) failedValues.delete(key);
    } catch (error) {
      for (const [key, value] of values) failedValues.set(key, value);
      showError(messageOf(error));
      throw error;
    }
  }

  return {
    set: (key, value) => write(new Map([[key, value]])).catch(() => undefined),
    failed: () => failedValues.size > 0,
    async retryFailed() {
      if (failedValues.size > 0) await write(new Map(failedValues));
    },
  };
}
