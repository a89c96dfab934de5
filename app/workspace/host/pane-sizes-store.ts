// The remembered pane sizes of one window: read from the `panes` preference at start,
// changed live by the splitter, written 300 ms after the last change (or at once after
// a drag or a reset), and written by the flush when they differ from what is stored.
//
//   const sizes = createPaneSizesStore({ stored: prefs["panes"], write, timers });
//   sizes.set(withSheet(sizes.get(), 520), "debounced");
//   await sizes.writeIfChanged();   // inside the flush

import { PANE_WIDTHS_WRITE_DELAY_MS, readPaneSizes, sameSizes, type PaneSizes } from "./pane-widths";

export interface PaneSizesStore {
  get(): PaneSizes;
  subscribe(listener: () => void): () => void;
  /** Shows new sizes; "now" writes them at once, "debounced" after the quiet delay. */
  set(sizes: PaneSizes, when: "now" | "debounced"): void;
  writeIfChanged(): Promise<void>;
  close(): void;
}

export interface PaneSizesTimers {
  setTimeout(run: () => void, ms: number): unknown;
  clearTimeout(handle: unknown): void;
}

const realTimers: PaneSizesTimers = {
  setTimeout: (run, ms) => setTimeout(run, ms),
  clearTimeout: (handle) => clearTimeout(handle as ReturnType<typeof setTimeout>),
};

export function createPaneSizesStore(options: {
  stored: unknown;
  /** Stores the sizes in the `panes` preference; failures are the writer's to report. */
  write: (sizes: PaneSizes) => Promise<void>;
  timers?: PaneSizesTimers;
}): PaneSizesStore {
  const timers = options.timers ?? realTimers;
  let sizes = readPaneSizes(options.stored);
  let written = sizes;
  let pending: unknown = null;
  const listeners = new Set<() => void>();

  const cancel = () => {
    if (pending !== null) timers.clearTimeout(pending);
    pending = null;
  };
  const writeIfChanged = async () => {
    cancel();
    if (sameSizes(sizes, written)) return;
    const next = sizes;
    await options.write(next);
    written = next;
  };

  return {
    get: () => sizes,
    subscribe(listener) {
      listeners.add(listener);
      return () => listeners.delete(listener);
    },
    set(next, when) {
      sizes = next;
      for (const listener of [...listeners]) listener();
      cancel();
      if (when === "now") void writeIfChanged().catch(() => undefined);
      else
        pending = timers.setTimeout(
          () => void writeIfChanged().catch(() => undefined),
          PANE_WIDTHS_WRITE_DELAY_MS,
        );
    },
    writeIfChanged,
    close: cancel,
  };
}
