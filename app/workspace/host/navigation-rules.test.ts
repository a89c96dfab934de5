import { describe, expect, it } from "vitest";
import { paneOneBackTarget } from "./back-target";
import { EMPTY_HISTORY, historyStep, recordShown, type PaneHistory } from "./pane-history";

describe("pane 1 back target", () => {
  it.each([
    [{ kind: "blank" } as const, "#/notes?library=all&view=overview"],
    [{ kind: "record", view: "income" } as const, "#/notes?library=all&view=income"],
    [{ kind: "other" } as const, "#/notes?library=all&view=overview"],
    [{ kind: "money-page" } as const, null],
  ])("%o → %s", (shows, expected) => {
    expect(paneOneBackTarget(shows)).toBe(expected);
  });
});

describe("secondary pane history", () => {
  const build = (...ids: string[]) => ids.reduce(recordShown, EMPTY_HISTORY);
  const all = () => true;

  it("showing a record after going back drops the forward entries", () => {
    const back = historyStep(build("a", "b", "c"), -1, all, false);
    expect(back?.id).toBe("b");
    const next = recordShown((back as { history: PaneHistory }).history, "d");
    expect(next).toEqual({ entries: ["a", "b", "d"], index: 2 });
  });

  it("showing the current record again adds nothing", () => {
    expect(build("a", "a")).toEqual({ entries: ["a"], index: 0 });
  });

  it("keeps the latest 100 entries", () => {
    const long = build(...Array.from({ length: 105 }, (_, i) => `r${i}`));
    expect(long.entries).toHaveLength(100);
    expect([long.entries[0], long.index]).toEqual(["r5", 99]);
  });

  it.each([
    ["back skips records that are not usable", build("a", "b", "c"), -1, false, "a"],
    ["forward moves to the next usable entry", { entries: ["a", "b", "d"], index: 0 }, 1, false, "d"],
    ["back from a blank pane starts at the current entry", build("a", "c"), -1, true, "c"],
    ["nothing usable", build("b"), -1, false, undefined],
  ] as const)("%s", (_, history, direction, fromBlank, expected) => {
    const usable = (id: string) => id !== "b";
    expect(historyStep(history, direction, usable, fromBlank)?.id).toBe(expected);
  });
});
