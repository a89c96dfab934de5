import { describe, expect, it, vi } from "vitest";
import { createPaneSizesStore, type PaneSizesTimers } from "./pane-sizes-store";
import { withSheet, type PaneSizes } from "./pane-widths";

function fakeTimers() {
  let pending: { run: () => void; ms: number } | null = null;
  const timers: PaneSizesTimers = {
    setTimeout: (run, ms) => (pending = { run, ms }),
    clearTimeout: () => (pending = null),
  };
  return { timers, fire: () => pending?.run(), delay: () => pending?.ms ?? null };
}

function setup(stored: unknown = { sheet: { size: 480 } }) {
  const writes: PaneSizes[] = [];
  const clock = fakeTimers();
  const store = createPaneSizesStore({
    stored,
    write: (sizes) => {
      writes.push(sizes);
      return Promise.resolve();
    },
    timers: clock.timers,
  });
  return { store, writes, clock };
}

describe("pane sizes store", () => {
  it("writes a key change 300 ms after the last one, once", async () => {
    const { store, writes, clock } = setup();
    store.set(withSheet(store.get(), 500), "debounced");
    store.set(withSheet(store.get(), 520), "debounced");
    expect(clock.delay()).toBe(300);
    expect(writes).toEqual([]);
    clock.fire();
    await vi.waitFor(() => expect(writes).toEqual([{ sheet: { size: 520 } }]));
  });

  it("writes at once after a drag and cancels the pending write", async () => {
    const { store, writes, clock } = setup();
    store.set(withSheet(store.get(), 500), "debounced");
    store.set(withSheet(store.get(), 600), "now");
    await vi.waitFor(() => expect(writes).toEqual([{ sheet: { size: 600 } }]));
    expect(clock.delay()).toBe(null);
  });

  it("the flush writes only sizes that differ from the stored ones", async () => {
    const { store, writes } = setup();
    await store.writeIfChanged();
    expect(writes).toEqual([]);
    store.set(withSheet(store.get(), 480), "debounced");
    await store.writeIfChanged();
    expect(writes).toEqual([]);
    store.set(withSheet(store.get(), 400), "debounced");
    await store.writeIfChanged();
    expect(writes).toEqual([{ sheet: { size: 400 } }]);
  });

  it("ignores a malformed stored preference", () => {
    expect(setup("wide").store.get()).toEqual({});
    expect(setup({ sheet: { size: "480" }, tree: { size: 280 } }).store.get()).toEqual({
      tree: { size: 280 },
    });
  });
});
