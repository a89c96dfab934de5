// @vitest-environment jsdom
import { afterEach, expect, it, vi } from "vitest";
import type { ShellController } from "./shell-controller";
import { bindShellEvents } from "./shell-events";

let unbind: (() => void) | null = null;
afterEach(() => unbind?.());

it("counts a key press as activity even when an overlay takes it in the capture phase and stops it", () => {
  // The overlay's Escape listener, registered first, as the page's overlay provider does.
  const overlayEscape = (event: KeyboardEvent) => {
    if (event.key === "Escape") event.stopPropagation();
  };
  window.addEventListener("keydown", overlayEscape, true);
  const shell = {
    activity: vi.fn(),
    onKeyDown: vi.fn(),
    idleTick: vi.fn(),
  } as unknown as ShellController;
  unbind = bindShellEvents(window as unknown as Parameters<typeof bindShellEvents>[0], shell);

  document.body.dispatchEvent(new KeyboardEvent("keydown", { key: "Escape", bubbles: true }));
  expect(shell.activity).toHaveBeenCalledTimes(1);
  // Shortcuts still see the keys nobody stopped.
  document.body.dispatchEvent(new KeyboardEvent("keydown", { key: "a", bubbles: true }));
  expect(shell.onKeyDown).toHaveBeenCalledTimes(1);
  window.removeEventListener("keydown", overlayEscape, true);
});
