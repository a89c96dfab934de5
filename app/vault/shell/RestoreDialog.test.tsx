// @vitest-environment jsdom
import { cleanup, fireEvent, render, screen } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { afterEach, describe, expect, it, vi } from "vitest";
import { OverlayProvider } from "../../ui/overlays";
import { RestoreDialog, type RestoreDialogProps } from "./RestoreDialog";

afterEach(cleanup);

function renderDialog(props: Partial<RestoreDialogProps> = {}) {
  const all: RestoreDialogProps = {
    lockedOut: false,
    busy: false,
    passphrase: "",
    confirmed: false,
    fileName: "",
    onFile: vi.fn(),
    onField: vi.fn(),
    onSubmit: vi.fn(),
    onClose: vi.fn(),
    ...props,
  };
  render(
    <OverlayProvider>
      <RestoreDialog {...all} />
    </OverlayProvider>,
  );
  return all;
}

const restoreButton = () => screen.getByRole("button", { name: "Restore backup" });

describe("restore dialog", () => {
  it("offers the file, the passphrase without completion and the confirmation", () => {
    renderDialog();
    const dialog = screen.getByRole("dialog", { name: "Restore an encrypted backup" });
    expect(dialog.getAttribute("aria-modal")).toBe("true");
    expect(screen.getByRole("heading", { name: "Restore an encrypted backup" })).toBeTruthy();
    expect(
      screen.getByText("This replaces this app’s vault. A backup of the existing vault downloads first."),
    ).toBeTruthy();
    expect(screen.getByLabelText("Backup file").getAttribute("accept")).toBe(".vanta,application/json");
    const passphrase = screen.getByLabelText("Backup passphrase");
    expect(passphrase.getAttribute("type")).toBe("password");
    expect(passphrase.getAttribute("autocomplete")).toBe("off");
    expect(passphrase.hasAttribute("required")).toBe(true);
    expect(screen.getByLabelText("I understand this replaces the current vault")).toBeTruthy();
    expect(restoreButton().hasAttribute("disabled")).toBe(false);
  });

  it("asks to unlock first and refuses to restore while a stored vault is locked", async () => {
    const props = renderDialog({ lockedOut: true, fileName: "a.vanta", passphrase: "x", confirmed: true });
    expect(screen.getByText("Unlock your current vault first.")).toBeTruthy();
    expect(restoreButton().hasAttribute("disabled")).toBe(true);
    fireEvent.submit(restoreButton().closest("form")!);
    fireEvent.keyDown(screen.getByRole("dialog"), { key: "Enter", ctrlKey: true });
    expect(props.onSubmit).not.toHaveBeenCalled();
  });

  it("restores only with a file, a passphrase and the tick", () => {
    const cases: [Partial<RestoreDialogProps>, boolean][] = [
      [{ fileName: "", passphrase: "p", confirmed: true }, false],
      [{ fileName: "a.vanta", passphrase: "", confirmed: true }, false],
      [{ fileName: "a.vanta", passphrase: "p", confirmed: false }, false],
      [{ fileName: "a.vanta", passphrase: "p", confirmed: true }, true],
    ];
    for (const [props, submits] of cases) {
      const all = renderDialog(props);
      fireEvent.submit(restoreButton().closest("form")!);
      expect(all.onSubmit).toHaveBeenCalledTimes(submits ? 1 : 0);
      cleanup();
    }
  });

  it("closes on Cancel, Escape and a press outside, but none of them while busy", async () => {
    const user = userEvent.setup();
    const idle = renderDialog();
    await user.click(screen.getByRole("button", { name: "Cancel" }));
    await user.keyboard("{Escape}");
    fireEvent.mouseDown(screen.getByTestId("dialog-backdrop"));
    expect(idle.onClose).toHaveBeenCalledTimes(3);
    cleanup();

    const busy = renderDialog({ busy: true, fileName: "a.vanta", passphrase: "p", confirmed: true });
    for (const name of ["Backup file", "Backup passphrase", "I understand this replaces the current vault"]) {
      expect(screen.getByLabelText(name).hasAttribute("disabled")).toBe(true);
    }
    expect(restoreButton().hasAttribute("disabled")).toBe(true);
    expect(screen.getByRole("button", { name: "Cancel" }).hasAttribute("disabled")).toBe(true);
    await user.keyboard("{Escape}");
    fireEvent.mouseDown(screen.getByTestId("dialog-backdrop"));
    fireEvent.submit(restoreButton().closest("form")!);
    expect(busy.onClose).not.toHaveBeenCalled();
    expect(busy.onSubmit).not.toHaveBeenCalled();
  });

  it("shows the shell's error line inside the dialog", () => {
    renderDialog({
      error: "Restore failed. Check the app, passphrase and backup. Your current vault was kept.",
    });
    expect(screen.getByRole("alert").textContent).toBe(
      "Restore failed. Check the app, passphrase and backup. Your current vault was kept.",
    );
  });
});
