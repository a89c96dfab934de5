// @vitest-environment jsdom
import { cleanup, render, screen } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { afterEach, describe, expect, it, vi } from "vitest";
import { LockScreen, type LockScreenProps } from "./LockScreen";
import { PassphrasePrompt } from "./PassphrasePrompt";
import { VaultTools } from "./VaultTools";

afterEach(cleanup);

function renderLock(props: Partial<LockScreenProps> = {}) {
  const all: LockScreenProps = {
    vaultExists: true,
    storageReady: true,
    busy: false,
    passphrase: "",
    repeat: "",
    restoreOpen: false,
    onField: vi.fn(),
    onSubmit: vi.fn(),
    onRestore: vi.fn(),
    ...props,
  };
  render(<LockScreen {...all} />);
  return all;
}

describe("lock screen", () => {
  it("asks for the passphrase of an existing vault", async () => {
    const props = renderLock({ passphrase: "x" });
    expect(screen.getByText("YOUR OWN LITTLE SPACE")).toBeTruthy();
    expect(screen.getByRole("heading", { name: "Make room for a clearer picture." })).toBeTruthy();
    expect(screen.getByText("A private ledger for income, spending and monthly budgets.")).toBeTruthy();
    const field = screen.getByLabelText("Passphrase");
    expect(field.getAttribute("type")).toBe("password");
    expect(field.getAttribute("autocomplete")).toBe("current-password");
    expect(field.getAttribute("minlength")).toBe("1");
    expect(field.getAttribute("maxlength")).toBe("1024");
    expect(screen.queryByLabelText("Repeat passphrase")).toBeNull();
    expect(screen.getByText("Encrypted on this device · Works offline · No account")).toBeTruthy();
    await userEvent.setup().click(screen.getByRole("button", { name: "Unlock your space" }));
    expect(props.onSubmit).toHaveBeenCalledOnce();
  });

  it("offers to create a vault when none exists", () => {
    renderLock({ vaultExists: false });
    const field = screen.getByLabelText("Passphrase");
    expect(field.getAttribute("minlength")).toBe("14");
    expect(field.getAttribute("autocomplete")).toBe("new-password");
    expect(screen.getByLabelText("Repeat passphrase")).toBeTruthy();
    expect(
      screen.getByText(
        "Use at least 14 characters. Keep your passphrase safe: there is no account or password reset.",
      ),
    ).toBeTruthy();
    expect(screen.getByRole("button", { name: "Create your private space" })).toBeTruthy();
  });

  it("disables everything while busy and the submit button until storage is ready", () => {
    renderLock({ busy: true });
    expect(screen.getByRole("button", { name: "Opening your space…" }).hasAttribute("disabled")).toBe(true);
    expect(screen.getByLabelText("Passphrase").hasAttribute("disabled")).toBe(true);
    expect(screen.getByRole("button", { name: "Restore an encrypted backup" }).hasAttribute("disabled")).toBe(
      true,
    );
    cleanup();
    renderLock({ storageReady: false });
    expect(screen.getByRole("button", { name: "Unlock your space" }).hasAttribute("disabled")).toBe(true);
  });

  it("toggles the restore dialog", async () => {
    const props = renderLock({ restoreOpen: true });
    const button = screen.getByRole("button", { name: "Restore an encrypted backup" });
    expect(button.getAttribute("aria-expanded")).toBe("true");
    await userEvent.setup().click(button);
    expect(props.onRestore).toHaveBeenCalledOnce();
  });
});

describe("passphrase prompt", () => {
  it("continues only with two equal passphrases of at least 14 characters", async () => {
    const onSubmit = vi.fn();
    const onCancel = vi.fn();
    render(<PassphrasePrompt title="Choose a backup passphrase" onSubmit={onSubmit} onCancel={onCancel} />);
    const dialog = screen.getByRole("dialog", { name: "Choose a backup passphrase" });
    expect(dialog.hasAttribute("data-password-prompt")).toBe(true);
    expect(
      screen.getByText("Use at least 14 characters. Keep this passphrase safe; there is no password reset."),
    ).toBeTruthy();
    const user = userEvent.setup();
    const go = screen.getByRole("button", { name: "Continue" });
    await user.type(screen.getByLabelText("New passphrase"), "thirteen char");
    await user.type(screen.getByLabelText("Repeat passphrase"), "thirteen char");
    expect(go.hasAttribute("disabled")).toBe(true);
    await user.type(screen.getByLabelText("New passphrase"), "s");
    expect(screen.getByRole("status").textContent).toBe("Passphrases do not match.");
    expect(go.hasAttribute("disabled")).toBe(true);
    await user.type(screen.getByLabelText("Repeat passphrase"), "s");
    expect(screen.queryByRole("status")).toBeNull();
    await user.click(go);
    expect(onSubmit).toHaveBeenCalledWith("thirteen chars");
  });

  it("cancels on Escape", async () => {
    const onCancel = vi.fn();
    render(<PassphrasePrompt title="Turn on password protection" onSubmit={vi.fn()} onCancel={onCancel} />);
    await userEvent.setup().keyboard("{Escape}");
    expect(onCancel).toHaveBeenCalledOnce();
  });
});

describe("vault tools", () => {
  it.each([
    ["light", "moon", "Use dark theme", "false"],
    ["dark", "sun", "Use light theme", "true"],
  ] as const)("in the %s theme shows the %s icon", async (theme, icon, tip, pressed) => {
    render(
      <VaultTools
        theme={theme}
        unlocked={false}
        protected
        busy={false}
        onTheme={vi.fn()}
        onSettings={vi.fn()}
        onLock={vi.fn()}
      />,
    );
    const group = screen.getByRole("group", { name: "Vault controls" });
    const button = screen.getByRole("button", { name: "Switch colour theme" });
    expect(group.contains(button)).toBe(true);
    expect(button.getAttribute("aria-pressed")).toBe(pressed);
    expect(button.querySelector("svg")?.getAttribute("data-icon")).toBe(icon);
    await userEvent.setup().hover(button);
    expect((await screen.findByRole("tooltip")).textContent).toBe(tip);
    // Locked: neither Settings nor Lock.
    expect(screen.queryByRole("button", { name: "Settings" })).toBeNull();
    expect(screen.queryByRole("button", { name: "Lock" })).toBeNull();
  });

  it("shows Lock only while protected, and disables Settings while busy", () => {
    render(
      <VaultTools
        theme="light"
        unlocked
        protected={false}
        busy
        onTheme={vi.fn()}
        onSettings={vi.fn()}
        onLock={vi.fn()}
      />,
    );
    expect(screen.getByRole("button", { name: "Settings" }).hasAttribute("disabled")).toBe(true);
    expect(screen.queryByRole("button", { name: "Lock" })).toBeNull();
    cleanup();
    render(
      <VaultTools
        theme="light"
        unlocked
        protected
        busy={false}
        onTheme={vi.fn()}
        onSettings={vi.fn()}
        onLock={vi.fn()}
      />,
    );
    expect(screen.getByRole("button", { name: "Lock" })).toBeTruthy();
  });
});
