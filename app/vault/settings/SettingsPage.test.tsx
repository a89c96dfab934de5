// @vitest-environment jsdom
import { cleanup, render, screen, waitFor } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { useState } from "react";
import { afterEach, describe, expect, it, vi } from "vitest";
import { SettingsPage, type SettingsPageProps } from "./SettingsPage";
import { railUtilities, workspaceCommands } from "./vault-controls";

afterEach(cleanup);

function renderSettings(props: Partial<SettingsPageProps> = {}) {
  const all: SettingsPageProps = {
    theme: "light",
    busy: false,
    protected: false,
    onprotection: vi.fn(async () => undefined),
    onexport: vi.fn(async () => undefined),
    onimport: vi.fn(),
    ontheme: vi.fn(),
    onback: vi.fn(),
    ...props,
  };
  render(<SettingsPage {...all} />);
  return { props: all, user: userEvent.setup() };
}

describe("settings page", () => {
  it("focuses its heading on opening and goes back", async () => {
    const { props, user } = renderSettings();
    expect(screen.getByRole("main", { name: "Settings" })).toBeTruthy();
    expect(document.activeElement).toBe(screen.getByRole("heading", { name: "Settings" }));
    expect(screen.getByText("Preferences and backups for this vault.")).toBeTruthy();
    await user.click(screen.getByRole("button", { name: "Back to Money" }));
    expect(props.onback).toHaveBeenCalledOnce();
  });

  it("toggles the theme only when the other value is chosen", async () => {
    const { props, user } = renderSettings({ theme: "dark" });
    const select = screen.getByRole("combobox", { name: "Colour theme" });
    expect((select as HTMLSelectElement).value).toBe("dark");
    await user.selectOptions(select, "Dark");
    expect(props.ontheme).not.toHaveBeenCalled();
    await user.selectOptions(select, "Light");
    expect(props.ontheme).toHaveBeenCalledOnce();
  });

  it("describes protection off, and the switch keeps the real state after a cancelled change", async () => {
    const { props, user } = renderSettings();
    const toggle = screen.getByRole("switch", { name: "Password protection" });
    expect((toggle as HTMLInputElement).checked).toBe(false);
    expect(
      screen.getByText(
        "Opens automatically on this device. Anyone using this device profile can open your space.",
      ),
    ).toBeTruthy();
    expect(
      screen.getByText(
        "Backups stay encrypted. With protection off, you choose a passphrase when exporting.",
      ),
    ).toBeTruthy();
    await user.click(toggle);
    expect(props.onprotection).toHaveBeenCalledWith(true);
    await waitFor(() => expect(screen.queryByText("Saving…")).toBeNull());
    expect((toggle as HTMLInputElement).checked).toBe(false);
  });

  it("shows Saving… while the change runs and ignores further changes meanwhile", async () => {
    let finish = () => {};
    const onprotection = vi.fn(() => new Promise<void>((resolve) => (finish = resolve)));
    const { user } = renderSettings({ protected: true, onprotection });
    expect(screen.getByText("Your passphrase is required when opening the app.")).toBeTruthy();
    const toggle = screen.getByRole("switch", { name: "Password protection" });
    await user.click(toggle);
    expect(screen.getByRole("status").textContent).toBe("Saving…");
    expect(toggle.hasAttribute("disabled")).toBe(true);
    finish();
    await waitFor(() => expect(screen.queryByRole("status")).toBeNull());
    expect(onprotection).toHaveBeenCalledOnce();
  });

  it.each([
    [
      "its message",
      new Error("Another window changed this vault. Reopen it and try again."),
      "Another window changed this vault. Reopen it and try again.",
    ],
    ["the fallback", new Error(""), "Could not change password protection. Reopen the app and try again."],
  ])("reports a failed protection change with %s", async (_c, error, shown) => {
    const { user } = renderSettings({ onprotection: vi.fn(async () => Promise.reject(error)) });
    await user.click(screen.getByRole("switch", { name: "Password protection" }));
    expect((await screen.findByRole("alert")).textContent).toBe(shown);
  });

  it("exports with its own status line, and reports a failure", async () => {
    let finish: (error?: Error) => void = () => {};
    const onexport = vi.fn(
      () => new Promise<void>((resolve, reject) => (finish = (e) => (e ? reject(e) : resolve()))),
    );
    const { user } = renderSettings({ onexport });
    await user.click(screen.getByRole("button", { name: "Export backup" }));
    const running = screen.getByRole("button", { name: "Exporting…" });
    expect(running.hasAttribute("disabled")).toBe(true);
    expect(screen.getByRole("button", { name: "Restore backup" }).hasAttribute("disabled")).toBe(true);
    finish();
    expect((await screen.findByRole("status")).textContent).toBe(
      "Backup download started. Check that the file was saved.",
    );
    await user.click(screen.getByRole("button", { name: "Export backup" }));
    finish(new Error("Backup cancelled"));
    expect((await screen.findByRole("alert")).textContent).toBe("Backup cancelled");
    expect(screen.queryByRole("status")).toBeNull();
  });

  it("disables the theme select, the switch and both backup buttons while the shell is busy", () => {
    renderSettings({ busy: true });
    for (const control of [
      screen.getByRole("combobox", { name: "Colour theme" }),
      screen.getByRole("switch", { name: "Password protection" }),
      screen.getByRole("button", { name: "Export backup" }),
      screen.getByRole("button", { name: "Restore backup" }),
    ]) {
      expect(control.hasAttribute("disabled")).toBe(true);
    }
  });

  it("keeps the switch in step when protection really changes", async () => {
    function Host() {
      const [on, setOn] = useState(false);
      return (
        <SettingsPage
          theme="light"
          busy={false}
          protected={on}
          onprotection={async (v) => setOn(v)}
          onexport={vi.fn()}
          onimport={vi.fn()}
          ontheme={vi.fn()}
          onback={vi.fn()}
        />
      );
    }
    render(<Host />);
    const toggle = screen.getByRole("switch", { name: "Password protection" });
    await userEvent.setup().click(toggle);
    await waitFor(() => expect((toggle as HTMLInputElement).checked).toBe(true));
  });
});

describe("vault controls", () => {
  const actions = {
    toggleTheme: vi.fn(),
    showSettings: vi.fn(),
    lock: vi.fn(),
    lockOrProtect: vi.fn(),
    backup: vi.fn(),
    restore: vi.fn(),
  };

  it("lists the rail utilities in order, with hints that follow theme and protection", () => {
    const light = railUtilities({ theme: "light", busy: false, protected: false }, actions);
    expect(light.map((t) => [t.id, t.label, t.icon, t.hint, t.disabled])).toEqual([
      ["theme", "Switch colour theme", "moon", "Use dark theme", false],
      ["settings", "Settings", "cog", undefined, false],
      ["lock", "Lock", "lock", "Set up password protection and lock", false],
    ]);
    const dark = railUtilities({ theme: "dark", busy: true, protected: true }, actions);
    expect(dark.map((t) => [t.icon, t.hint, t.pressed, t.disabled])).toEqual([
      ["sun", "Use light theme", true, false],
      ["cog", undefined, undefined, true],
      ["lock", "Lock · Ctrl/⌘ Shift L", undefined, true],
    ]);
    void dark[2]!.run();
    expect(actions.lockOrProtect).toHaveBeenCalledOnce();
  });

  it("lists the four workspace commands in order", () => {
    const commands = workspaceCommands(actions);
    expect(commands.map((c) => [c.id, c.label, c.icon, c.hint])).toEqual([
      ["backup", "Back up", "download", undefined],
      ["import", "Restore backup", "upload", undefined],
      ["lock", "Lock", "lock", "Ctrl/⌘ Shift L"],
      ["theme", "Switch colour theme", "sun", undefined],
    ]);
    void commands[2]!.run();
    expect(actions.lock).toHaveBeenCalledOnce();
  });
});
