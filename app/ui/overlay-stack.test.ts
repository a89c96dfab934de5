import { describe, expect, it, vi } from "vitest";
import { OVERLAY_RANKS, OverlayStack } from "./overlay-stack";

describe("overlay stack", () => {
  it("keeps the fixed ranks", () => {
    expect(OVERLAY_RANKS).toEqual({
      banner: 0,
      sheet: 10,
      lifted: 20,
      palette: 30,
      dialog: 40,
      picker: 50,
      menu: 60,
      tooltip: 70,
    });
  });

  it("Escape closes the highest rank first, whatever the opening order, and the latest among equals", () => {
    const stack = new OverlayStack();
    const closed: string[] = [];
    const menu = stack.open("menu", () => closed.push("menu"));
    stack.open("dialog", () => closed.push("dialog 1"));
    const second = stack.open("dialog", () => closed.push("dialog 2"));
    stack.open("palette", () => closed.push("palette"));
    expect(stack.escape()).toBe(true);
    expect(closed).toEqual(["menu"]);
    stack.remove(menu);
    stack.escape();
    expect(closed).toEqual(["menu", "dialog 2"]);
    stack.remove(second);
    expect(stack.top()?.kind).toBe("dialog");
  });

  it("skips layers that cannot be closed and reports when nothing took Escape", () => {
    const stack = new OverlayStack();
    const banner = stack.open("banner");
    expect(stack.escape()).toBe(false);
    expect(stack.isTop(banner)).toBe(true);
    const close = vi.fn();
    stack.open("sheet", close);
    expect(stack.escape()).toBe(true);
    expect(close).toHaveBeenCalledOnce();
  });

  it("tells subscribers when layers come and go", () => {
    const stack = new OverlayStack();
    const seen = vi.fn();
    stack.subscribe(seen);
    const e = stack.open("tooltip", () => {});
    stack.remove(e);
    stack.remove(e);
    expect(seen).toHaveBeenCalledTimes(2);
    expect(stack.size()).toBe(0);
  });
});
