// @vitest-environment jsdom
import { act, cleanup, fireEvent, render, screen, waitFor } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { createRef } from "react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { VirtualList, type VirtualListHandle } from "./VirtualList";

// jsdom lays nothing out: give the scroll area a 300 px view and each row the height
// its data attribute asks for, so the list has something real to measure.
const VIEW = 300;
beforeEach(() => {
  vi.spyOn(Element.prototype, "clientHeight", "get").mockImplementation(function (this: Element) {
    return this.classList.contains("virtual-list") ? VIEW : 0;
  });
  vi.spyOn(Element.prototype, "clientWidth", "get").mockReturnValue(400);
  vi.spyOn(HTMLElement.prototype, "offsetHeight", "get").mockImplementation(function (this: HTMLElement) {
    return Number(this.querySelector<HTMLElement>("[data-h]")?.dataset.h ?? 0);
  });
  vi.spyOn(Element.prototype, "scrollHeight", "get").mockImplementation(function (this: Element) {
    return parseFloat((this.firstElementChild as HTMLElement | null)?.style.height ?? "0") || 0;
  });
  // jsdom keeps no scroll position; hold it per element and announce it as a browser would.
  const tops = new WeakMap<Element, number>();
  vi.spyOn(Element.prototype, "scrollTop", "get").mockImplementation(function (this: Element) {
    return tops.get(this) ?? 0;
  });
  Element.prototype.scrollTo = function (this: Element, options?: ScrollToOptions | number) {
    tops.set(this, typeof options === "number" ? 0 : (options?.top ?? 0));
    this.dispatchEvent(new Event("scroll"));
  } as Element["scrollTo"];
});
afterEach(() => {
  cleanup();
  vi.restoreAllMocks();
});

interface Row {
  id: string;
  title: string;
  height: number;
}
const rowsOf = (count: number, height: (i: number) => number): Row[] =>
  Array.from({ length: count }, (_, i) => ({
    id: `note:${i}`,
    title: `Transaction ${i}`,
    height: height(i),
  }));
const ROWS = rowsOf(1000, () => 40);

function renderList(
  props: { initialOffset?: number; onScrollOffsetChange?: (n: number) => void } = {},
  items: Row[] = ROWS,
) {
  const handle = createRef<VirtualListHandle>();
  render(
    <VirtualList
      items={items}
      label="Expenses"
      getKey={(row) => row.id}
      estimateSize={() => 40}
      renderRow={(row) => (
        <div data-h={row.height}>
          {row.title} <button type="button">Open {row.title}</button>
        </div>
      )}
      initialRect={{ width: 400, height: VIEW }}
      handleRef={handle}
      {...props}
    />,
  );
  const list = screen.getByRole("list", { name: "Expenses" });
  const drawn = () => screen.getAllByRole("listitem").map((r) => Number(r.dataset.index));
  return { handle, list, drawn, user: userEvent.setup() };
}

describe("virtual list", () => {
  it("draws only the rows near the view, each knowing its place in the whole list", () => {
    const { drawn } = renderList();
    const rows = drawn();
    expect(rows[0]).toBe(0);
    expect(rows.length).toBeGreaterThan(5);
    expect(rows.length).toBeLessThan(30);
    const first = screen.getAllByRole("listitem")[0]!;
    expect(first.getAttribute("aria-posinset")).toBe("1");
    expect(first.getAttribute("aria-setsize")).toBe("1000");
  });

  it("places rows by their measured heights", async () => {
    // Every tenth row is a tall one, as a row with a memo line would be.
    renderList(
      {},
      rowsOf(30, (i) => (i % 10 === 0 ? 80 : 40)),
    );
    await waitFor(() => {
      const second = screen.getAllByRole("listitem").find((r) => r.dataset.index === "1")!;
      // Row 0 is 80 px tall, so row 1 starts below it, not at the 40 px guess.
      expect(second.style.transform).toBe("translateY(80px)");
    });
  });

  it("starts at a remembered offset, reports scrolling, and restores an offset through its handle", async () => {
    const seen: number[] = [];
    const { handle, drawn } = renderList({ initialOffset: 4000, onScrollOffsetChange: (n) => seen.push(n) });
    expect(drawn()[0]).toBeGreaterThan(50);
    expect(drawn()).not.toContain(0);
    expect(handle.current!.getScrollOffset()).toBe(4000);
    act(() => handle.current!.scrollToOffset(0));
    await waitFor(() => expect(drawn()).toContain(0));
    expect(seen.at(-1)).toBe(0);
    expect(handle.current!.getScrollOffset()).toBe(0);
  });

  it("keeps one row in the Tab order and moves between rows with the keys", async () => {
    const { user, drawn } = renderList();
    await user.tab();
    const focusedIndex = () => (document.activeElement as HTMLElement).dataset.index;
    expect(focusedIndex()).toBe("0");
    expect(screen.getAllByRole("listitem").filter((r) => r.tabIndex === 0)).toHaveLength(1);
    await user.keyboard("{ArrowDown}{ArrowDown}");
    expect(focusedIndex()).toBe("2");
    await user.keyboard("{ArrowUp}");
    expect(focusedIndex()).toBe("1");
    // Tab goes into the row's own controls, and arrows there are not taken.
    await user.tab();
    expect(document.activeElement).toBe(screen.getByRole("button", { name: "Open Transaction 1" }));
    fireEvent.keyDown(document.activeElement!, { key: "ArrowDown" });
    expect(document.activeElement).toBe(screen.getByRole("button", { name: "Open Transaction 1" }));
    screen
      .getAllByRole("listitem")
      .find((r) => r.dataset.index === "1")!
      .focus();
    await user.keyboard("{End}");
    await waitFor(() => expect(focusedIndex()).toBe("999"));
    expect(drawn()).not.toContain(0);
    await user.keyboard("{Home}");
    await waitFor(() => expect(focusedIndex()).toBe("0"));
  });

  it("keeps a row tabbable after the focused one scrolls away", async () => {
    const { handle, user } = renderList();
    await user.tab();
    act(() => handle.current!.scrollToOffset(8000));
    await waitFor(() =>
      expect(screen.queryAllByRole("listitem").find((r) => r.dataset.index === "0")).toBeUndefined(),
    );
    expect(screen.getAllByRole("listitem").filter((r) => r.tabIndex === 0)).toHaveLength(1);
  });
});
