// @vitest-environment jsdom
import { cleanup, render, screen, waitFor } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { useState } from "react";
import { afterEach, describe, expect, it, vi } from "vitest";
import { Dialog } from "./Dialog";
import { IconButton } from "./IconButton";
import { MenuButton, type MenuEntry } from "./Menu";
import { nextMenuIndex } from "./menu-keys";
import { OverlayProvider } from "./overlays";

afterEach(cleanup);

function renderPaneMenu(extra: Partial<Record<"openPane" | "settings", () => void>> = {}) {
  const addExpense = vi.fn();
  const openPane = extra.openPane ?? vi.fn();
  const settings = extra.settings ?? vi.fn();
  const items: MenuEntry[] = [
    { label: "Add expense", icon: "receipt", onSelect: addExpense },
    { label: "Open new pane", onSelect: openPane, disabledReason: "Up to three panes are open." },
    { kind: "divider" },
    { label: "Keyboard shortcuts", shortcut: "F1", onSelect: vi.fn() },
    { label: "Settings", onSelect: settings },
  ];
  render(
    <OverlayProvider>
      <MenuButton
        label="First pane actions"
        items={items}
        renderTrigger={(props) => <IconButton {...props} icon="more" label="First pane actions" />}
      />
      <button type="button">Elsewhere</button>
    </OverlayProvider>,
  );
  return { addExpense, openPane, settings, user: userEvent.setup() };
}

const trigger = () => screen.getByRole("button", { name: "First pane actions" });

describe("menu button", () => {
  it("opens a named menu on the first item and marks the button expanded", async () => {
    const { user } = renderPaneMenu();
    expect(trigger().getAttribute("aria-haspopup")).toBe("menu");
    await user.click(trigger());
    const menu = screen.getByRole("menu", { name: "First pane actions" });
    expect(trigger().getAttribute("aria-expanded")).toBe("true");
    expect(trigger().getAttribute("aria-controls")).toBe(menu.id);
    expect(screen.getAllByRole("menuitem").map((i) => i.textContent)).toEqual([
      "Add expense",
      "Open new pane" + "Up to three panes are open.",
      "Keyboard shortcutsF1",
      "Settings",
    ]);
    expect(screen.getAllByRole("separator")).toHaveLength(1);
    await waitFor(() =>
      expect(document.activeElement).toBe(screen.getByRole("menuitem", { name: "Add expense" })),
    );
  });

  it("moves with arrows (wrapping), Home, End and the first letter; ArrowUp on the button opens on the last", async () => {
    const { user } = renderPaneMenu();
    trigger().focus();
    await user.keyboard("{ArrowUp}");
    const focused = () => document.activeElement?.querySelector(".menu-item-label")?.textContent;
    await waitFor(() => expect(focused()).toBe("Settings"));
    const steps: [string, string][] = [
      ["{ArrowDown}", "Add expense"],
      ["{ArrowUp}", "Settings"],
      ["{Home}", "Add expense"],
      ["{ArrowDown}", "Open new pane"],
      ["{End}", "Settings"],
      ["k", "Keyboard shortcuts"],
      ["o", "Open new pane"],
    ];
    for (const [key, expected] of steps) {
      await user.keyboard(key);
      expect(focused(), key).toBe(expected);
    }
  });

  it("runs a chosen item after closing and giving the focus back to the button", async () => {
    let focusWhenRun: Element | null = null;
    const settings = vi.fn(() => {
      focusWhenRun = document.activeElement;
    });
    const { user } = renderPaneMenu({ settings });
    await user.click(trigger());
    await user.keyboard("{End}{Enter}");
    expect(settings).toHaveBeenCalledOnce();
    expect(focusWhenRun).toBe(trigger());
    expect(screen.queryByRole("menu")).toBeNull();
    expect(trigger().getAttribute("aria-expanded")).toBe("false");
  });

  it("keeps a disabled item reachable, says why, and does nothing when it is chosen", async () => {
    const { user, openPane } = renderPaneMenu();
    await user.click(trigger());
    const item = screen.getByRole("menuitem", { name: "Open new pane" });
    expect(item.getAttribute("aria-disabled")).toBe("true");
    const reason = document.getElementById(item.getAttribute("aria-describedby")!);
    expect(reason?.textContent).toBe("Up to three panes are open.");
    await user.click(item);
    await user.keyboard("{Home}{ArrowDown}{Enter}");
    expect(openPane).not.toHaveBeenCalled();
    expect(screen.getByRole("menu")).toBeTruthy();
  });

  it.each([
    ["Escape", async (user: ReturnType<typeof userEvent.setup>) => user.keyboard("{Escape}"), true],
    ["Tab", async (user: ReturnType<typeof userEvent.setup>) => user.keyboard("{Tab}"), false],
    [
      "a press outside",
      async (user: ReturnType<typeof userEvent.setup>) =>
        user.click(screen.getByRole("button", { name: "Elsewhere" })),
      false,
    ],
  ])("closes on %s", async (_name, act, focusBack) => {
    const { user } = renderPaneMenu();
    await user.click(trigger());
    await act(user);
    expect(screen.queryByRole("menu")).toBeNull();
    if (focusBack) expect(document.activeElement).toBe(trigger());
  });

  it("takes Escape before a dialog under it, which stays open", async () => {
    const onDialogClose = vi.fn();
    function Host() {
      const [open, setOpen] = useState(true);
      return open ? (
        <Dialog
          title="Details"
          onCancel={() => {
            onDialogClose();
            setOpen(false);
          }}
        >
          <MenuButton
            label="Row actions"
            items={[{ label: "Copy", onSelect: vi.fn() }]}
            renderTrigger={(props) => (
              <button type="button" {...props}>
                Actions
              </button>
            )}
          />
        </Dialog>
      ) : null;
    }
    render(
      <OverlayProvider>
        <Host />
      </OverlayProvider>,
    );
    const user = userEvent.setup();
    await user.click(screen.getByRole("button", { name: "Actions" }));
    await user.keyboard("{Escape}");
    expect(screen.queryByRole("menu")).toBeNull();
    expect(onDialogClose).not.toHaveBeenCalled();
    await user.keyboard("{Escape}");
    expect(onDialogClose).toHaveBeenCalledOnce();
  });
});

describe("nextMenuIndex", () => {
  const items = ["Move up", "Move down", "Move to bottom area", "Reset rail order"].map((label) => ({
    label,
    disabled: false,
  }));
  it.each([
    [0, "m", 1],
    [1, "m", 2],
    [2, "m", 0],
    [0, "R", 3],
    [3, "x", null],
    [3, "ArrowDown", 0],
    [0, "ArrowUp", 3],
    [-1, "ArrowDown", 0],
    [-1, "ArrowUp", 3],
    [1, " ", null],
    [1, "Shift", null],
  ])("from %i, %s goes to %s", (from, key, to) => {
    expect(nextMenuIndex(items, from, key)).toBe(to);
  });
  it("has nowhere to go in an empty menu", () => {
    expect(nextMenuIndex([], 0, "ArrowDown")).toBeNull();
  });
});
