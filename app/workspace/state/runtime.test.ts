import { beforeAll, describe, expect, it } from "vitest";
import { makeClock } from "../../dates/clock";
import { registerOperations } from "../../register-ops";
import { seedVault } from "../../store/records/seed";
import type { VaultContent } from "../../store/types";
import { createWorkspaceRuntime } from "./runtime";

beforeAll(() => registerOperations());

/** A shared vault whose newest stored copy the test controls (another window's writes). */
function sharedVault() {
  const saved: VaultContent[] = [];
  let stored: VaultContent | undefined;
  return {
    saved,
    storeFromOtherWindow(content: VaultContent) {
      stored = content;
    },
    vault: {
      content: seedVault(),
      save: async (content: VaultContent) => void saved.push(structuredClone(content)),
      access: {
        enabled: () => true,
        run: <T>(task: () => Promise<T>) => task(),
        load: async () => {
          const next = stored;
          stored = undefined;
          return next;
        },
        changed: () => undefined,
      },
    },
  };
}

describe("createWorkspaceRuntime", () => {
  it("starts ready, dispatches through the backend, installs another window's vault, and closes", async () => {
    const shared = sharedVault();
    const reloads: boolean[] = [];
    const runtime = createWorkspaceRuntime({
      vault: shared.vault,
      clock: makeClock(() => Date.UTC(2026, 2, 2, 9, 0, 0)),
      navigate: () => undefined,
      loaded: (_content, fromOtherWindow) => reloads.push(fromOtherWindow),
    });
    expect(runtime.store.get().ready).toBe(false);
    await runtime.start();
    expect(runtime.store.get()).toMatchObject({ ready: true, now: "2026-03-02T10:00:00" });

    const entry = await runtime.dispatcher.dispatch("item.create", {
      id: "note:rent",
      title: "Rent",
      facets: { body: { folder: "folder:notes-inbox" } },
      body: "",
    });
    expect(entry.ok && entry.entry.changes.length).toBeGreaterThan(0);
    expect(runtime.store.get().state.recs.get("note:rent")?.title).toBe("Rent");
    expect(shared.saved).toHaveLength(1);

    const saved = shared.saved[0]!;
    const other = {
      ...saved,
      recs: saved.recs.map((r) => (r.id === "note:rent" ? { ...r, title: "Rent (March)" } : r)),
      meta: { ...saved.meta, writes: Number(saved.meta.writes ?? 0) + 1 },
    };
    shared.storeFromOtherWindow(other);
    await runtime.backend.refresh();
    expect(runtime.store.get().state.recs.get("note:rent")?.title).toBe("Rent (March)");
    expect(reloads).toContain(true);

    runtime.close();
    expect(runtime.backend.closed).toBe(true);
    expect(
      await runtime.dispatcher.dispatch("item.rename", { id: "note:rent", title: "x" }, { quiet: true }),
    ).toMatchObject({ ok: false, error: { code: "locked" } });
  });

  it("types dispatch by operation name", () => {
    const runtime = createWorkspaceRuntime({
      vault: sharedVault().vault,
      clock: makeClock(() => 0),
      navigate: () => undefined,
    });
    const compileOnly = () => {
      // @ts-expect-error: no such operation
      void runtime.dispatcher.dispatch("money.transaction.updat", {});
      // @ts-expect-error: the title must be text
      void runtime.dispatcher.dispatch("item.rename", { id: "note:a", title: 5 });
    };
    expect(typeof compileOnly).toBe("function");
    runtime.close();
  });
});
