// @vitest-environment jsdom
import { act, cleanup, fireEvent, render, screen } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { afterEach, describe, expect, it, vi } from "vitest";
import { OverlayProvider } from "./overlays";
import { Tooltip, TOOLTIP_DELAY_MS } from "./Tooltip";

afterEach(() => {
  cleanup();
  vi.useRealTimers();
});

function renderTip(content = "Search ledger and commands · Ctrl/⌘ K") {
  render(
    <OverlayProvider>
      <button type="button">Before</button>
      <Tooltip content={content}>
        {(props) => (
          <button type="button" aria-label="Search" {...props}>
            S
          </button>
        )}
      </Tooltip>
    </OverlayProvider>,
  );
  return screen.getByRole("button", { name: "Search" });
}

describe("tooltip", () => {
  it("shows after resting the pointer, not before, and hides when it leaves", () => {
    vi.useFakeTimers();
    const target = renderTip();
    fireEvent.mouseEnter(target);
    act(() => {
      vi.advanceTimersByTime(TOOLTIP_DELAY_MS - 1);
    });
    expect(screen.queryByRole("tooltip")).toBeNull();
    act(() => {
      vi.advanceTimersByTime(1);
    });
    const tip = screen.getByRole("tooltip");
    expect(tip.textContent).toBe("Search ledger and commands · Ctrl/⌘ K");
    expect(target.getAttribute("aria-describedby")).toBe(tip.id);
    fireEvent.mouseLeave(target);
    expect(screen.queryByRole("tooltip")).toBeNull();
    expect(target.getAttribute("aria-describedby")).toBeNull();
  });

  it("does not appear when the pointer leaves before the delay", () => {
    vi.useFakeTimers();
    const target = renderTip();
    fireEvent.mouseEnter(target);
    fireEvent.mouseLeave(target);
    act(() => {
      vi.advanceTimersByTime(TOOLTIP_DELAY_MS * 2);
    });
    expect(screen.queryByRole("tooltip")).toBeNull();
  });

  it("shows at once on keyboard focus, and Escape hides it first", async () => {
    const user = userEvent.setup();
    const target = renderTip();
    await user.tab();
    await user.tab();
    expect(document.activeElement).toBe(target);
    expect(screen.getByRole("tooltip")).toBeTruthy();
    await user.keyboard("{Escape}");
    expect(screen.queryByRole("tooltip")).toBeNull();
    expect(document.activeElement).toBe(target);
  });

  it("shows nothing for an empty text", async () => {
    const user = userEvent.setup();
    const target = renderTip("");
    await user.tab();
    await user.tab();
    expect(document.activeElement).toBe(target);
    expect(screen.queryByRole("tooltip")).toBeNull();
    expect(target.getAttribute("aria-describedby")).toBeNull();
  });
});
