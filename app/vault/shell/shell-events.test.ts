import { describe, expect, it, vi } from "vitest";
import type { ShellController } from "./shell-controller";
import { bindShellEvents, type EventHost } from "./shell-events";

function fakeWindow() {
  const listeners = new Map<string, Set<(e: Event) => void>>();
  const intervals = new Map<number, () => void>();
  let next = 1;
  const win: EventHost & { fire(type: string, extra?: object): void; tick(): void; count(): number } = {
    addEventListener: (type, fn) =>
      void (listeners.get(type) ?? listeners.set(type, new Set()).get(type)!).add(fn),
    removeEventListener: (type, fn) => void listeners.get(type)?.delete(fn),
    setInterval: (fn, ms) => {
      expect(ms).toBe(1000);
      intervals.set(next, fn);
      return next++;
    },
    clearInterval: (id) => void intervals.delete(id),
    fire: (type, extra = {}) => {
      for (const fn of listeners.get(type) ?? []) fn(Object.assign(new Event(type), extra));
    },
    tick: () => intervals.forEach((fn) => fn()),
    count: () => [...listeners.values()].reduce((n, s) => n + s.size, 0) + intervals.size,
  };
  return win;
}

describe("shell events", () => {
  it("routes the window's events and the one-second idle check, and unbinds them all", () => {
    const shell = {
      themeEvent: vi.fn(),
      closeRequest: vi.fn(),
      visibilityChanged: vi.fn(),
      activity: vi.fn(),
      onKeyDown: vi.fn(),
      pageHidden: vi.fn(),
      pageRestored: vi.fn(),
      idleTick: vi.fn(),
    };
    const win = fakeWindow();
    const unbind = bindShellEvents(win, shell as unknown as ShellController);
    win.fire("vanta-theme", { detail: "dark" });
    win.fire("vanta-close-request");
    win.fire("visibilitychange");
    win.fire("pointerdown");
    win.fire("keydown");
    win.fire("pagehide");
    win.fire("pageshow", { persisted: false });
    win.fire("pageshow", { persisted: true });
    win.tick();
    expect(shell.themeEvent).toHaveBeenCalledWith("dark");
    for (const fn of [
      shell.closeRequest,
      shell.visibilityChanged,
      shell.onKeyDown,
      shell.pageHidden,
      shell.pageRestored,
      shell.idleTick,
    ]) {
      expect(fn).toHaveBeenCalledOnce();
    }
    // The pointer, and the key press counted in the capture phase.
    expect(shell.activity).toHaveBeenCalledTimes(2);
    unbind();
    expect(win.count()).toBe(0);
  });
});
