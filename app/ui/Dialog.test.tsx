// @vitest-environment jsdom
import { cleanup, fireEvent, render, screen, waitFor } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { useState } from "react";
import { afterEach, describe, expect, it, vi } from "vitest";
import { ConfirmDialog } from "./ConfirmDialog";
import { Dialog } from "./Dialog";
import { IconButton } from "./IconButton";
import { OverlayProvider } from "./overlays";

afterEach(cleanup);

function renderConfirm(props: Partial<Parameters<typeof ConfirmDialog>[0]> = {}) {
  const onConfirm = vi.fn();
  const onCancel = vi.fn();
  render(
    <OverlayProvider>
      <button type="button">Behind</button>
      <ConfirmDialog
        title="Delete transaction"
        message="This cannot be undone."
        confirmLabel="Delete"
        onConfirm={onConfirm}
        onCancel={onCancel}
        {...props}
      />
    </OverlayProvider>,
  );
  return { onConfirm, onCancel, user: userEvent.setup() };
}

describe("confirm dialog", () => {
  it("is modal, named by its title, and focuses Cancel first", async () => {
    renderConfirm();
    const dialog = screen.getByRole("dialog", { name: "Delete transaction" });
    expect(dialog.getAttribute("aria-modal")).toBe("true");
    expect(dialog.getAttribute("aria-describedby")).toBeTruthy();
    await waitFor(() => expect(document.activeElement).toBe(screen.getByRole("button", { name: "Cancel" })));
  });

  it("keeps Tab and Shift+Tab inside, wrapping at both ends", async () => {
    const { user } = renderConfirm();
    const cancel = screen.getByRole("button", { name: "Cancel" });
    const confirm = screen.getByRole("button", { name: "Delete" });
    await waitFor(() => expect(document.activeElement).toBe(cancel));
    await user.tab();
    expect(document.activeElement).toBe(confirm);
    await user.tab();
    expect(document.activeElement).toBe(cancel);
    await user.tab({ shift: true });
    expect(document.activeElement).toBe(confirm);
  });

  it.each([
    ["Escape", (user: ReturnType<typeof userEvent.setup>) => user.keyboard("{Escape}")],
    [
      "the Cancel button",
      (user: ReturnType<typeof userEvent.setup>) =>
        user.click(screen.getByRole("button", { name: "Cancel" })),
    ],
    ["a press on the backdrop", async () => void fireEvent.mouseDown(screen.getByTestId("dialog-backdrop"))],
  ])("cancels on %s", async (_name, act) => {
    const { onCancel, onConfirm, user } = renderConfirm();
    await act(user);
    expect(onCancel).toHaveBeenCalledOnce();
    expect(onConfirm).not.toHaveBeenCalled();
  });

  it("does not cancel on a press inside the dialog", () => {
    const { onCancel } = renderConfirm();
    fireEvent.mouseDown(screen.getByRole("dialog"));
    expect(onCancel).not.toHaveBeenCalled();
  });

  it.each([["Control"], ["Meta"]])("confirms on %s+Enter", async (mod) => {
    const { onConfirm, user } = renderConfirm();
    await waitFor(() => expect(document.activeElement).toBe(screen.getByRole("button", { name: "Cancel" })));
    await user.keyboard(`{${mod}>}{Enter}{/${mod}}`);
    expect(onConfirm).toHaveBeenCalledOnce();
  });

  it("marks destructive confirmations with the danger style", () => {
    renderConfirm({ danger: true });
    expect(screen.getByRole("dialog").className).toContain("dialog-danger");
    expect(screen.getByRole("button", { name: "Delete" }).className).toContain("button-danger");
  });
});

describe("dialog", () => {
  function Opener({ cancellable = true }: { cancellable?: boolean }) {
    const [open, setOpen] = useState(false);
    return (
      <OverlayProvider>
        <button type="button" onClick={() => setOpen(true)}>
          Open
        </button>
        {open ? (
          <Dialog title="Rename" onCancel={() => setOpen(false)} cancellable={cancellable}>
            <label>
              Name
              <input />
            </label>
          </Dialog>
        ) : null}
      </OverlayProvider>
    );
  }

  it("focuses its first control and gives the focus back on close", async () => {
    const user = userEvent.setup();
    render(<Opener />);
    const opener = screen.getByRole("button", { name: "Open" });
    await user.click(opener);
    await waitFor(() => expect(document.activeElement).toBe(screen.getByLabelText("Name")));
    await user.keyboard("{Escape}");
    expect(screen.queryByRole("dialog")).toBeNull();
    expect(document.activeElement).toBe(opener);
  });

  it("gives the caret, once it closes, to where a command sent it while it held the caret", async () => {
    const user = userEvent.setup();
    function Commanded() {
      const [open, setOpen] = useState(true);
      return (
        <OverlayProvider>
          <input aria-label="Sent here" />
          {open ? (
            <Dialog title="Run" onCancel={() => setOpen(false)}>
              <button
                type="button"
                onClick={() => {
                  screen.getByLabelText("Sent here").focus();
                  setOpen(false);
                }}
              >
                Go
              </button>
            </Dialog>
          ) : null}
        </OverlayProvider>
      );
    }
    render(<Commanded />);
    await user.click(screen.getByRole("button", { name: "Go" }));
    expect(screen.queryByRole("dialog")).toBeNull();
    expect(document.activeElement).toBe(screen.getByLabelText("Sent here"));
  });

  it("gives the caret of a dialog opened from inside another back to the button inside that one", async () => {
    const user = userEvent.setup();
    function Nested() {
      const [inner, setInner] = useState(false);
      return (
        <OverlayProvider>
          <Dialog title="Outer" onCancel={() => {}}>
            <button type="button" onClick={() => setInner(true)}>
              Ask
            </button>
          </Dialog>
          {inner ? (
            <Dialog title="Inner" onCancel={() => setInner(false)}>
              <button type="button">Inside</button>
            </Dialog>
          ) : null}
        </OverlayProvider>
      );
    }
    render(<Nested />);
    const ask = screen.getByRole("button", { name: "Ask" });
    await user.click(ask);
    await waitFor(() => expect(document.activeElement).toBe(screen.getByRole("button", { name: "Inside" })));
    await user.keyboard("{Escape}");
    expect(screen.queryByRole("dialog", { name: "Inner" })).toBeNull();
    expect(document.activeElement).toBe(ask);
  });

  it("ignores Escape and backdrop presses while it cannot be cancelled", async () => {
    const user = userEvent.setup();
    render(<Opener cancellable={false} />);
    await user.click(screen.getByRole("button", { name: "Open" }));
    await user.keyboard("{Escape}");
    fireEvent.mouseDown(screen.getByTestId("dialog-backdrop"));
    expect(screen.getByRole("dialog", { name: "Rename" })).toBeTruthy();
  });

  it("lets Escape close a tooltip above it before the dialog itself", async () => {
    const user = userEvent.setup();
    const onCancel = vi.fn();
    render(
      <OverlayProvider>
        <Dialog title="Tools" onCancel={onCancel}>
          <IconButton icon="lock" label="Lock" tooltip="Lock · Ctrl/⌘ Shift L" />
        </Dialog>
      </OverlayProvider>,
    );
    const lock = screen.getByRole("button", { name: "Lock" });
    await waitFor(() => expect(document.activeElement).toBe(lock));
    await user.hover(lock);
    await waitFor(() => expect(screen.getByRole("tooltip").textContent).toBe("Lock · Ctrl/⌘ Shift L"));
    await user.keyboard("{Escape}");
    expect(onCancel).not.toHaveBeenCalled();
    expect(screen.queryByRole("tooltip")).toBeNull();
    await user.keyboard("{Escape}");
    expect(onCancel).toHaveBeenCalledOnce();
  });
});
