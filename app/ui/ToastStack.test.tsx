// @vitest-environment jsdom
import { cleanup, fireEvent, render, screen, within } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { afterEach, describe, expect, it, vi } from "vitest";
import { ToastStack, type ToastView } from "./ToastStack";

afterEach(cleanup);

function setup(toasts: ToastView[], newest = "tx-2") {
  const props = {
    toasts,
    canUndo: (tx: string) => tx === newest,
    onUndo: vi.fn(),
    onClose: vi.fn(),
    onPause: vi.fn(),
    onResume: vi.fn(),
  };
  render(<ToastStack {...props} />);
  return props;
}

describe("toast stack", () => {
  it("enables Undo only for the newest undoable change", async () => {
    const props = setup([
      { id: 1, text: "Saved Rent", undoTx: "tx-1" },
      { id: 2, text: "Saved Food", undoTx: "tx-2" },
      { id: 3, text: "Backup download started." },
    ]);
    const items = screen.getAllByRole("status");
    expect(items).toHaveLength(3);
    const [older, newer, plain] = items as [HTMLElement, HTMLElement, HTMLElement];
    expect(within(older).getByRole("button", { name: "Undo" }).hasAttribute("disabled")).toBe(true);
    expect(within(newer).getByRole("button", { name: "Undo" }).hasAttribute("disabled")).toBe(false);
    expect(within(plain).queryByRole("button", { name: "Undo" })).toBeNull();
    await userEvent.setup().click(within(newer).getByRole("button", { name: "Undo" }));
    expect(props.onUndo).toHaveBeenCalledWith(expect.objectContaining({ id: 2 }));
  });

  it("emphasises the name only when the text contains it", () => {
    setup([
      { id: 1, text: "Deleted Rent", name: "Rent" },
      { id: 2, text: "Deleted Rent", name: "Food" },
    ]);
    const [first, second] = screen.getAllByRole("status") as [HTMLElement, HTMLElement];
    expect(first.querySelector("strong")?.textContent).toBe("Rent");
    expect(second.querySelector("strong")).toBeNull();
  });

  it("pauses while pointed at or focused and resumes on leaving", async () => {
    const props = setup([{ id: 7, text: "Saved", undoTx: "tx-2" }]);
    const toast = screen.getByRole("status");
    fireEvent.mouseEnter(toast);
    fireEvent.mouseLeave(toast);
    expect(props.onPause).toHaveBeenCalledWith(7, "pointer");
    expect(props.onResume).toHaveBeenCalledWith(7, "pointer");
    const user = userEvent.setup();
    await user.tab();
    expect(props.onPause).toHaveBeenLastCalledWith(7, "focus");
    // Moving between the toast's own buttons keeps it paused.
    await user.tab();
    expect(props.onResume).toHaveBeenCalledTimes(1);
    await user.tab();
    expect(props.onResume).toHaveBeenLastCalledWith(7, "focus");
  });

  it("shows failures as alerts and can be dismissed", async () => {
    const props = setup([{ id: "e", text: "Could not save", tone: "error" }]);
    const alert = screen.getByRole("alert");
    await userEvent.setup().click(within(alert).getByRole("button", { name: "Dismiss notification" }));
    expect(props.onClose).toHaveBeenCalledWith("e");
  });
});
