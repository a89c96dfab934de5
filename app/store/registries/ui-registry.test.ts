import { describe, expect, it } from "vitest";
import { createUiRegistry } from "./ui-registry";
import { CLOCK_REFRESH_MS, createWindowStore, startWindowClock } from "./window-store";
import { makeState } from "../records/state";
import type { VaultRecord } from "../types";

const rec = {
  id: "note:a",
  type: "item",
  slug: "a",
  title: "A",
  body: { folder: "f" },
} as unknown as VaultRecord;

describe("UI registry", () => {
  it("lets a later unit replace a default-unit registration once", () => {
    const ui = createUiRegistry();
    ui.registerPage("notes", () => "b1 page");
    ui.setUnit("money");
    ui.registerPage("notes", () => "money page");
    expect(ui.page("notes")!()).toBe("money page");
    expect(() => ui.registerPage("notes", () => "again")).toThrow(
      'registry: page "notes" registered twice (unit money)',
    );
    ui.registerCommand({ id: "go" });
    expect(() => ui.registerCommand({ id: "go" })).toThrow(
      'registry: command "go" registered twice (unit money)',
    );
  });

  it("sorts sections by order and applies their when test", () => {
    const ui = createUiRegistry();
    const load = () => null;
    ui.registerSection("item", { key: "files", order: 20, label: "Files", load });
    ui.registerSection("item", { key: "details", order: 10, label: "Details", load });
    ui.registerSection("item", { key: "tasks", order: 5, label: "Tasks", load, when: (r) => !!r.task });
    expect(ui.sectionsFor(rec).map((s) => s.key)).toEqual(["details", "files"]);
    ui.setUnit("x");
    expect(() => ui.registerSection("item", { key: "files", order: 1, label: "F", load })).not.toThrow();
    expect(() => ui.registerSection("item", { key: "files", order: 1, label: "F", load })).toThrow(
      'registry: section "files" registered twice (unit x)',
    );
  });

  it("concatenates action providers, skipping throwing and unloaded ones", async () => {
    const ui = createUiRegistry();
    ui.registerActions("item", () => [{ id: "a", label: "A", run: () => {} }]);
    ui.registerActions("item", () => {
      throw new Error("broken");
    });
    ui.registerActions("item", { load: async () => () => [{ id: "lazy", label: "L", run: () => {} }] });
    expect(ui.actionsFor(rec).map((a) => a.id)).toEqual(["a"]);
    await ui.loadActions("item");
    expect(ui.actionsFor(rec).map((a) => a.id)).toEqual(["a", "lazy"]);
  });
});

describe("window store", () => {
  it("starts empty and derives today, phone and rail; a new state raises the version", () => {
    const store = createWindowStore();
    const snap = store.get();
    expect(snap).toMatchObject({
      now: "2026-01-01T00:00:00",
      today: "2026-01-01",
      width: 1512,
      phone: false,
      rail: false,
      version: 0,
      ready: false,
    });
    expect(snap.status).toMatchObject({ online: true, pending: 0, locked: false });
    let told = 0;
    store.subscribe(() => told++);
    store.update({ now: "2026-03-02T10:00:15", width: 800 });
    expect(store.get()).toMatchObject({ today: "2026-03-02", phone: false, rail: true });
    store.update({ width: 760 });
    expect(store.get()).toMatchObject({ phone: true, rail: false });
    const s = makeState([], [], 1);
    store.setState(s);
    store.setState(s);
    expect(store.get().version).toBe(1);
    expect(told).toBe(3);
  });
});

describe("window clock", () => {
  it("sets now at once and every 15 seconds until stopped", () => {
    const store = createWindowStore();
    let iso = "2026-03-02T10:00:00";
    let tick: (() => void) | undefined;
    let stopped = false;
    const stop = startWindowClock(
      store,
      {
        get iso() {
          return iso;
        },
      },
      (fn, ms) => {
        expect(ms).toBe(CLOCK_REFRESH_MS);
        tick = fn;
        return 1;
      },
      () => (stopped = true),
    );
    expect(store.get()).toMatchObject({ now: "2026-03-02T10:00:00", today: "2026-03-02" });
    iso = "2026-03-03T00:00:10";
    tick!();
    expect(store.get().today).toBe("2026-03-03");
    stop();
    expect(stopped).toBe(true);
  });
});
