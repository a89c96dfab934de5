// @vitest-environment jsdom
import { act, cleanup, fireEvent, render, screen } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { createToastQueue } from "../store/registries/toasts";
import { ToastHost } from "./ToastHost";

beforeEach(() => vi.useFakeTimers());
afterEach(() => {
  cleanup();
  vi.useRealTimers();
});

function setup() {
  const queue = createToastQueue();
  let undoList: string[] = [];
  const listeners = new Set<() => void>();
  const undo = vi.fn();
  render(
    <ToastHost
      queue={queue}
      undoList={() => undoList}
      subscribeUndo={(l) => {
        listeners.add(l);
        return () => listeners.delete(l);
      }}
      undo={undo}
    />,
  );
  const setUndo = (next: string[]) =>
    act(() => {
      undoList = next;
      for (const l of listeners) l();
    });
  return { queue, undo, setUndo };
}

describe("toast host", () => {
  it("shows at most three, each for six seconds", () => {
    const { queue } = setup();
    act(() => {
      for (const text of ["One", "Two", "Three", "Four"]) queue.show({ text });
    });
    expect(screen.getAllByRole("status").map((t) => t.textContent)).toEqual(["Two", "Three", "Four"]);
    act(() => void vi.advanceTimersByTime(5_999));
    expect(screen.getAllByRole("status")).toHaveLength(3);
    act(() => void vi.advanceTimersByTime(1));
    expect(screen.queryAllByRole("status")).toHaveLength(0);
  });

  it("holds a toast while pointed at, and gives it at least 800 ms after leaving", () => {
    const { queue } = setup();
    act(() => void queue.show({ text: "Saved" }));
    act(() => void vi.advanceTimersByTime(5_900));
    fireEvent.mouseEnter(screen.getByRole("status"));
    act(() => void vi.advanceTimersByTime(60_000));
    expect(screen.getByRole("status")).toBeTruthy();
    fireEvent.mouseLeave(screen.getByRole("status"));
    act(() => void vi.advanceTimersByTime(799));
    expect(screen.getByRole("status")).toBeTruthy();
    act(() => void vi.advanceTimersByTime(1));
    expect(screen.queryByRole("status")).toBeNull();
  });

  it("keeps a focused toast paused after the pointer leaves it", () => {
    const { queue } = setup();
    act(() => void queue.show({ text: "Saved" }));
    const toast = screen.getByRole("status");
    fireEvent.mouseEnter(toast);
    fireEvent.focus(toast);
    fireEvent.mouseLeave(toast);
    act(() => void vi.advanceTimersByTime(60_000));
    expect(screen.getByRole("status")).toBeTruthy();
    fireEvent.blur(toast);
    act(() => void vi.advanceTimersByTime(6_000));
    expect(screen.queryByRole("status")).toBeNull();
  });

  it("enables Undo only while its change is the newest undoable one, and undoes it", () => {
    const { queue, undo, setUndo } = setup();
    setUndo(["tx-1"]);
    act(() => void queue.show({ text: "Deleted Rent", name: "Rent", undoTx: "tx-1" }));
    const button = screen.getByRole("button", { name: "Undo" });
    expect(button.hasAttribute("disabled")).toBe(false);
    setUndo(["tx-1", "tx-2"]);
    expect(button.hasAttribute("disabled")).toBe(true);
    setUndo(["tx-1"]);
    fireEvent.click(button);
    expect(undo).toHaveBeenCalledWith("tx-1");
    expect(screen.queryByRole("status")).toBeNull();
  });
});
