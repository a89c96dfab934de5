// @vitest-environment jsdom
import { act, cleanup, render, screen, waitFor } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { useEffect } from "react";
import { afterEach, describe, expect, it, vi } from "vitest";
import { memoryStorage, type MemoryStorage } from "../vault-memory";
import { AppShell } from "./AppShell";
import { ShellController, type ShellEnv } from "./shell-controller";
import { PASS, protectedStorage, testShellEnv } from "./test-support";
import type { WorkspaceProps } from "./workspace-props";

afterEach(cleanup);

function makeShell(storage: MemoryStorage, overrides: Partial<ShellEnv> = {}) {
  const reload = vi.fn();
  const shell = new ShellController(
    testShellEnv(storage, {
      reload,
      applyTheme: (t) => void (document.documentElement.dataset.theme = t),
      ...overrides,
    }),
  );
  return { shell, reload };
}

/** A stand-in workspace host: shows what it was given and registers a controller. */
function FakeWorkspace(props: WorkspaceProps) {
  const { register } = props;
  useEffect(() => {
    register({
      showSettings: vi.fn(),
      closeSettings: vi.fn(),
      refresh: async () => undefined,
      whenReady: async () => undefined,
      flush: async () => undefined,
    });
    return () => register(null);
  }, [register]);
  return (
    <main aria-label="Workspace">
      {props.vaultTools}
      <p>{`${props.vault.content.recs.length} records`}</p>
      <ul aria-label="Rail">
        {props.railUtilities.map((t) => (
          <li key={t.id}>{t.label}</li>
        ))}
      </ul>
    </main>
  );
}

describe("app shell", () => {
  it("opens a first vault straight into the workspace", async () => {
    const { shell } = makeShell(memoryStorage());
    const { container } = render(<AppShell shell={shell} Workspace={FakeWorkspace} />);
    expect(await screen.findByRole("main", { name: "Workspace" }, { timeout: 5000 })).toBeTruthy();
    expect(container.querySelector("[data-product]")?.getAttribute("data-product")).toBe("money");
    expect(screen.getAllByRole("listitem").map((li) => li.textContent)).toEqual([
      "Switch colour theme",
      "Settings",
      "Lock",
    ]);
    // Unprotected: no Lock button among the vault tools.
    expect(screen.queryByRole("button", { name: "Lock" })).toBeNull();
  });

  it("shows the loading region first, then the lock screen with the top bar for a protected vault", async () => {
    const { shell } = makeShell(await protectedStorage());
    render(<AppShell shell={shell} Workspace={FakeWorkspace} />);
    expect(screen.getByRole("main", { name: "Opening entry window" })).toBeTruthy();
    expect(screen.getByRole("status").textContent).toBe("Opening entry window…");
    // The top bar stands above every screen shown while not unlocked, the loading one too.
    expect(screen.getByRole("group", { name: "Vault controls" })).toBeTruthy();
    await screen.findByRole("button", { name: "Unlock your space" }, { timeout: 5000 });
    const tools = screen.getByRole("group", { name: "Vault controls" });
    expect(tools.querySelectorAll("button")).toHaveLength(1);
    expect(screen.getByText("Money").tagName).toBe("STRONG");

    const user = userEvent.setup();
    await user.type(screen.getByLabelText("Passphrase"), PASS);
    await user.click(screen.getByRole("button", { name: "Unlock your space" }));
    expect(await screen.findByRole("main", { name: "Workspace" }, { timeout: 5000 })).toBeTruthy();
    expect(screen.getByRole("button", { name: "Lock" })).toBeTruthy();
  });

  it("makes the workspace inert while the restore dialog is open, and hides it behind the lock curtain", async () => {
    const { shell } = makeShell(memoryStorage());
    const { container } = render(<AppShell shell={shell} Workspace={FakeWorkspace} />);
    await screen.findByRole("main", { name: "Workspace" }, { timeout: 5000 });
    const frame = () => container.querySelector(".shell-workspace") as HTMLElement;
    act(() => shell.openRestore());
    expect(screen.getByRole("dialog", { name: "Restore an encrypted backup" })).toBeTruthy();
    expect(
      screen.getByText("This replaces this app’s vault. A backup of the existing vault downloads first."),
    ).toBeTruthy();
    expect(frame().hasAttribute("inert")).toBe(true);
    await userEvent.setup().keyboard("{Escape}");
    expect(screen.queryByRole("dialog")).toBeNull();
    expect(frame().hasAttribute("inert")).toBe(false);

    await act(() => shell.lock());
    expect(frame().hidden).toBe(true);
    expect(screen.getByText("Saving and locking…")).toBeTruthy();
  });

  it("shows the storage failure in the shell's error line", async () => {
    const { shell } = makeShell(memoryStorage(), { openStorage: () => Promise.reject(new Error("x")) });
    render(<AppShell shell={shell} Workspace={FakeWorkspace} />);
    await waitFor(() =>
      expect(screen.getByRole("alert").textContent).toBe(
        "Cannot read your local vault. Storage may be unavailable.",
      ),
    );
  });
});
