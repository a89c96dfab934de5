// @vitest-environment jsdom
import { act, renderHook } from "@testing-library/react";
import { describe, expect, it, vi } from "vitest";
import type { VaultRecord } from "../../store/types";
import { SINGLE_PANE } from "./pane-rules";
import { usePaneLayout, type PaneLayoutOptions } from "./use-pane-layout";

const record = (id: string) => ({ id, slug: id.slice(5), title: id }) as unknown as VaultRecord;
const recs = new Map(["note:a", "note:b", "note:c"].map((id) => [id, record(id)]));

function setup() {
  const options: PaneLayoutOptions = {
    initialLayout: SINGLE_PANE,
    hash: "#/notes?library=all",
    routeRecordId: null,
    recs,
    flush: () => Promise.resolve(),
    closeSettings: vi.fn(),
    navigate: vi.fn(),
    refuse: vi.fn(),
    failed: () => (error) => {
      throw error;
    },
    landIn: vi.fn(),
    onClosed: vi.fn(),
  };
  const hook = renderHook((props: PaneLayoutOptions) => usePaneLayout(props), { initialProps: options });
  const panes = () => hook.result.current;
  /** Runs one pane action to its end, as the frame awaits it. */
  const run = (action: (p: ReturnType<typeof panes>) => Promise<void>) => act(() => action(panes()));
  return { options, hook, panes, run };
}

describe("pane layout", () => {
  it("moves pane 3 up with its own history when pane 1 comes to show pane 2's record", async () => {
    const { options, hook, panes, run } = setup();
    await run((p) => p.openNewPane());
    await run((p) => p.choose(2, "note:a"));
    await run((p) => p.openNewPane());
    await run((p) => p.choose(3, "note:b"));
    await run((p) => p.choose(3, "note:c"));

    act(() => hook.rerender({ ...options, hash: "#/notes/a", routeRecordId: "note:a" }));
    expect([panes().layout.second, panes().layout.third]).toEqual(["note:c", null]);
    // Back in the second pane goes to what that pane showed before, never to pane 1's record.
    expect(panes().canStep(2, -1)).toBe(true);
    await run((p) => p.step(2, -1));
    expect(panes().layout.second).toBe("note:b");
    expect(panes().canStep(2, -1)).toBe(false);
    expect(panes().canStep(2, 1)).toBe(true);
  });

  it("gives a pane opened after the split view closed nothing behind its Back", async () => {
    const { panes, run } = setup();
    await run((p) => p.openNewPane());
    await run((p) => p.choose(2, "note:a"));
    await run((p) => p.choose(2, "note:b"));
    await run((p) => p.toggleSplit());
    expect(panes().layout.second).toBeNull();
    await run((p) => p.openNewPane());
    expect(panes().canStep(2, -1)).toBe(false);
  });
});
