// @vitest-environment jsdom
import type { MoneyDetails } from "../../money/money-details";
import { act, cleanup, fireEvent, render, screen, waitFor, within } from "@testing-library/react";
import { useState } from "react";
import { afterEach, describe, expect, it, vi } from "vitest";
import { testRuntime, type TestRuntime, runOp } from "../testing/test-runtime";
import { seedAccount } from "../testing/finance-fixtures";
import type { VaultControl } from "../../vault/settings/vault-controls";
import { HostFrame, type HostFrameProps } from "./HostFrame";
import { SINGLE_PANE } from "./pane-rules";
import { createPaneSizesStore } from "./pane-sizes-store";
import { createPreferencesWriter } from "./preferences-writer";

// The money page in jsdom is slow on a busy machine; the default 5 s is too tight.
vi.setConfig({ testTimeout: 30_000 });

afterEach(() => {
  cleanup();
  window.location.hash = "";
});

const RENT = "note:rent";
const DETAILS: MoneyDetails = {
  entryType: "Expense",
  date: "2026-10-01",
  amount: "700.00",
  currency: "EUR",
  category: "Home",
  account: "",
  payee: "",
  tags: "",
};

function control(id: string, label: string, run = vi.fn()): VaultControl {
  return { id, label, icon: "lock", run };
}

/** The frame with settings it can open and close, as the workspace host gives them. */
function WithSettings(props: HostFrameProps) {
  const [open, setOpen] = useState(true);
  return (
    <HostFrame
      {...props}
      settingsOpen={open}
      openSettings={() => setOpen(true)}
      closeSettings={() => setOpen(false)}
      renderSettings={() => <section aria-label="Settings screen" />}
    />
  );
}

async function setup(
  overrides: Partial<HostFrameProps> = {},
  prefs: Record<string, unknown> = {},
  options: { settingsShown?: boolean } = {},
) {
  const t: TestRuntime = await testRuntime();
  if (Object.keys(prefs).length > 0)
    await t.runtime.backend.savePrefs({ ...t.runtime.backend.prefs(), ...prefs });
  await runOp(t.runtime, "product.record.create", {
    id: RENT,
    title: "Rent",
    body: "",
    details: DETAILS,
  });
  const preferences = createPreferencesWriter(t.runtime.backend, () => undefined);
  const sizes = createPaneSizesStore({ stored: undefined, write: (next) => preferences.set("panes", next) });
  const props: HostFrameProps = {
    initialLayout: SINGLE_PANE,
    initialFocusMode: false,
    sizes,
    preferences,
    flush: () => t.runtime.unsavedWork.saveAll(),
    settingsOpen: false,
    openSettings: vi.fn(),
    closeSettings: vi.fn(),
    renderSettings: () => null,
    railUtilities: [
      control("theme", "Switch colour theme"),
      control("settings", "Settings"),
      control("lock", "Lock"),
    ],
    commands: [control("backup", "Back up"), control("lock", "Lock")],
    hostError: "",
    setHostError: vi.fn(),
    ...overrides,
  };
  const slug = t.runtime.store.get().state.recs.get(RENT)!.slug;
  window.location.hash = `#/notes/${slug}`;
  render(t.wrap(options.settingsShown ? <WithSettings {...props} /> : <HostFrame {...props} />));
  return { t, props };
}

const toastTexts = (t: TestRuntime) => t.runtime.toasts.list().map((toast) => toast.text);

describe("workspace frame", () => {
  it("draws the rail tools in the stored order, the new-pane tool before search and the lock last", async () => {
    await setup(
      {},
      {
        "notes.rail": {
          top: ["settings", "search", "recent", "bookmarks", "files"],
          bottom: ["lock", "theme"],
        },
      },
    );
    const top = screen.getByRole("group", { name: "Top rail tools" });
    const bottom = screen.getByRole("group", { name: "Bottom rail tools" });
    // new-tab joins just before search in the list that holds search.
    expect(
      within(top)
        .getAllByRole("button")
        .map((b) => b.getAttribute("aria-label")),
    ).toEqual(["Settings", "Open new pane", "Search ledger and commands"]);
    expect(
      within(bottom)
        .getAllByRole("button")
        .map((b) => b.getAttribute("aria-label")),
    ).toEqual(["Switch colour theme", "Lock"]);
  });

  it("refuses to show pane 1's transaction again beside it, and a fourth pane", async () => {
    const { t } = await setup();
    await screen.findByRole("region", { name: "First note pane" });
    fireEvent.click(screen.getByRole("button", { name: "Entry actions" }));
    fireEvent.click(await screen.findByRole("menuitem", { name: "Open transaction in pane" }));
    await screen.findByRole("complementary", { name: "Second note pane" });
    fireEvent.click(screen.getByRole("button", { name: "Second pane actions" }));
    fireEvent.click(await screen.findByRole("menuitem", { name: "Open new pane" }));
    await screen.findByRole("complementary", { name: "Third note pane" });
    fireEvent.click(screen.getByRole("button", { name: "Open new pane" }));
    await waitFor(() => expect(toastTexts(t)).toContain("Up to three panes are open."));
    fireEvent.click(screen.getByRole("button", { name: "First pane actions" }));
    const item = await screen.findByRole("menuitem", { name: /^Open new pane/ });
    expect(item.getAttribute("aria-disabled")).toBe("true");
  });

  it("closing pane 2 leaves two panes", async () => {
    await setup();
    fireEvent.click(await screen.findByRole("button", { name: "Open new pane" }));
    await screen.findByRole("complementary", { name: "Second note pane" });
    fireEvent.click(screen.getByRole("button", { name: "Open new pane" }));
    await screen.findByRole("complementary", { name: "Third note pane" });
    fireEvent.click(screen.getByRole("button", { name: "Close second pane" }));
    await waitFor(() => expect(screen.queryByRole("complementary", { name: "Third note pane" })).toBeNull());
    expect(screen.getByRole("complementary", { name: "Second note pane" })).toBeTruthy();
  });

  it("gives the caret to pane 1 when the pane holding it closes", async () => {
    await setup();
    // jsdom lays nothing out; the region focus takes only controls that are drawn.
    const drawn = vi
      .spyOn(Element.prototype, "getClientRects")
      .mockReturnValue([new DOMRect(0, 0, 10, 10)] as unknown as DOMRectList);
    try {
      fireEvent.click(await screen.findByRole("button", { name: "Open new pane" }));
      await screen.findByRole("complementary", { name: "Second note pane" });
      // The new pane's chooser takes the caret first.
      await waitFor(() => expect(document.activeElement?.getAttribute("aria-label")).toBe("Money view"));
      const close = screen.getByRole("button", { name: "Close second pane" });
      close.focus();
      fireEvent.click(close);
      await waitFor(() =>
        expect(screen.queryByRole("complementary", { name: "Second note pane" })).toBeNull(),
      );
      const pane1 = screen.getByRole("region", { name: "First note pane" });
      await waitFor(() => expect(pane1.contains(document.activeElement)).toBe(true));
    } finally {
      drawn.mockRestore();
    }
  });

  it("saves focus mode and hides the rail", async () => {
    const { t } = await setup();
    fireEvent.click(await screen.findByRole("button", { name: "First pane actions" }));
    fireEvent.click(await screen.findByRole("menuitem", { name: "Enter focus mode" }));
    await waitFor(() => expect(t.runtime.backend.prefs()["notes.focus"]).toBe(true));
    await waitFor(() => expect(screen.queryByRole("group", { name: "Finance navigation" })).toBeNull());
  });

  it("runs the flush before a pane change and shows its failure as a toast", async () => {
    const { t } = await setup({
      flush: () => Promise.reject(new Error("An edit is still saving. Try again.")),
    });
    fireEvent.click(await screen.findByRole("button", { name: "Open new pane" }));
    await waitFor(() => expect(toastTexts(t)).toContain("Error: An edit is still saving. Try again."));
    expect(screen.queryByRole("complementary", { name: "Second note pane" })).toBeNull();
  });

  it("keeps the details toggle disabled while the money page has no transaction", async () => {
    await setup();
    act(() => {
      window.location.hash = "#/notes?library=all&view=expenses";
      window.dispatchEvent(new HashChangeEvent("hashchange"));
    });
    await waitFor(() =>
      expect(screen.getByRole("button", { name: "Show right sidebar" }).hasAttribute("disabled")).toBe(true),
    );
  });

  it("offers no entry details, files or history for an account shown in pane 1", async () => {
    const { t } = await setup();
    await act(() => seedAccount(t.runtime, "note:checking", "Checking"));
    const slug = t.runtime.store.get().state.recs.get("note:checking")!.slug;
    act(() => {
      window.location.hash = `#/notes/${slug}`;
      window.dispatchEvent(new HashChangeEvent("hashchange"));
    });
    await waitFor(() =>
      expect(screen.queryByRole("complementary", { name: /^Transaction details/ })).toBeNull(),
    );
    expect(screen.getByRole("button", { name: "Show right sidebar" }).hasAttribute("disabled")).toBe(true);
    expect(screen.queryByRole("button", { name: "Entry actions" })).toBeNull();
    fireEvent.keyDown(document.body, { key: "k", ctrlKey: true });
    const results = await screen.findByRole("listbox", { name: "Transactions and commands" });
    for (const name of ["Entry details", "Add files", "Outline", "History"])
      expect(within(results).queryByRole("option", { name: new RegExp(`^${name}`) })).toBeNull();
  });

  // The composer puts the caret in its amount; the menu or the palette it was opened from
  // closing afterwards does not take the caret back, and a second Add expense asks again.
  it.each([
    {
      from: "the pane menu",
      open: async () => {
        fireEvent.click(await screen.findByRole("button", { name: "First pane actions" }));
        fireEvent.click(await screen.findByRole("menuitem", { name: "Add expense" }));
      },
    },
    {
      from: "the palette",
      open: async () => {
        fireEvent.keyDown(document.body, { key: "k", ctrlKey: true });
        const dialog = await screen.findByRole("dialog", { name: "Search ledger and commands" });
        const field = within(dialog).getByRole("combobox", { name: "Search ledger and commands" });
        fireEvent.change(field, { target: { value: "Add expense" } });
        fireEvent.keyDown(field, { key: "Enter" });
        await waitFor(() => expect(screen.queryByRole("dialog")).toBeNull());
      },
    },
  ])("opened from $from, the composer keeps the caret in Amount", async ({ open }) => {
    await setup();
    await open();
    const composer = await screen.findByRole("complementary", { name: "New transaction sidebar" });
    const amount = within(composer).getByLabelText("Amount");
    await waitFor(() => expect(document.activeElement).toBe(amount));
    within(composer).getByLabelText("Description").focus();
    await open();
    await waitFor(() => expect(document.activeElement).toBe(amount));
  });

  it.each([
    { press: "Add expense", then: "the composer", shown: "New transaction sidebar" },
    { press: "Expenses", then: "the expenses view", shown: "First note pane" },
  ])("pressing $press while settings show closes them and shows $then", async ({ press, shown }) => {
    await setup({}, {}, { settingsShown: true });
    await screen.findByRole("region", { name: "Settings screen" });
    const views = screen.getByRole("group", { name: "Finance navigation" });
    // Rent is an expense, but while settings show no view is the current one.
    expect(within(views).queryByRole("button", { current: "page" })).toBeNull();
    fireEvent.click(screen.getByRole("button", { name: press }));
    await waitFor(() => expect(screen.queryByRole("region", { name: "Settings screen" })).toBeNull());
    expect(
      screen.getByRole(shown === "First note pane" ? "region" : "complementary", { name: shown }),
    ).toBeTruthy();
    if (press === "Expenses")
      expect(within(views).getByRole("button", { current: "page" }).getAttribute("aria-label")).toBe(
        "Expenses",
      );
  });

  it("closes the settings screen from the palette, which offers that only while it shows", async () => {
    await setup({}, {}, { settingsShown: true });
    await screen.findByRole("region", { name: "Settings screen" });
    fireEvent.keyDown(document.body, { key: "k", ctrlKey: true });
    fireEvent.click(await screen.findByRole("option", { name: /^Close settings/ }));
    await waitFor(() => expect(screen.queryByRole("region", { name: "Settings screen" })).toBeNull());
    await waitFor(() =>
      expect(screen.queryByRole("dialog", { name: "Search ledger and commands" })).toBeNull(),
    );
    fireEvent.keyDown(document.body, { key: "k", ctrlKey: true });
    const results = await screen.findByRole("listbox", { name: "Transactions and commands" });
    expect(within(results).queryByRole("option", { name: /^Close settings/ })).toBeNull();
  });

  async function typeExpense(fields: Record<string, string>) {
    fireEvent.click(await screen.findByRole("button", { name: "Add expense" }));
    const composer = await screen.findByRole("complementary", { name: "New transaction sidebar" });
    for (const [label, value] of Object.entries(fields))
      fireEvent.change(within(composer).getByLabelText(label), { target: { value } });
    return composer;
  }
  const openHistoryBy = {
    "the entry menu": async () => {
      fireEvent.click(screen.getByRole("button", { name: "Entry actions" }));
      fireEvent.click(await screen.findByRole("menuitem", { name: "History" }));
    },
    "the palette's History": () => runFromPalette("History"),
    "the palette's Outline": () => runFromPalette("Outline"),
  };
  async function runFromPalette(label: string) {
    fireEvent.keyDown(document.body, { key: "k", ctrlKey: true });
    const field = await screen.findByRole("combobox", { name: "Search ledger and commands" });
    fireEvent.change(field, { target: { value: label } });
    fireEvent.click(await screen.findByRole("option", { name: new RegExp(`^${label}`) }));
  }
  const titles = (t: TestRuntime) => [...t.runtime.store.get().state.recs.values()].map((r) => r.title);

  it.each(Object.keys(openHistoryBy) as (keyof typeof openHistoryBy)[])(
    "%s saves a typed expense before the details sidebar takes the composer's place",
    async (way) => {
      const { t } = await setup();
      await typeExpense({ Amount: "4.20", Description: "Coffee beans", Category: "Groceries" });
      await openHistoryBy[way]();
      await screen.findByRole("complementary", { name: "Transaction details for Rent" });
      expect(screen.queryByRole("complementary", { name: "New transaction sidebar" })).toBeNull();
      expect(titles(t)).toContain("Coffee beans");
    },
  );

  it("keeps a composer whose save fails open with its error instead of opening the history", async () => {
    await setup();
    const composer = await typeExpense({ Description: "No amount yet" });
    await openHistoryBy["the entry menu"]();
    await within(composer).findByRole("alert");
    expect(screen.getByRole("complementary", { name: "New transaction sidebar" })).toBe(composer);
    expect(screen.queryByRole("complementary", { name: /^Transaction details/ })).toBeNull();
    expect(within(composer).getByLabelText("Description")).toHaveProperty("value", "No amount yet");
  });

  it.each([
    {
      way: "Ctrl+Shift+\\",
      open: () =>
        fireEvent.keyDown(document.body, { key: "\\", code: "Backslash", ctrlKey: true, shiftKey: true }),
    },
    {
      way: "the rail's new-pane tool",
      open: () => fireEvent.click(screen.getByRole("button", { name: "Open new pane" })),
    },
  ])("$way opens a blank pane with the caret on its chooser and no composer", async ({ open }) => {
    await setup();
    await screen.findByRole("region", { name: "First note pane" });
    const drawn = vi
      .spyOn(Element.prototype, "getClientRects")
      .mockReturnValue([new DOMRect(0, 0, 10, 10)] as unknown as DOMRectList);
    try {
      open();
      const second = await screen.findByRole("complementary", { name: "Second note pane" });
      const chooser = await within(second).findByRole("combobox", { name: "Money view" });
      await waitFor(() => expect(document.activeElement).toBe(chooser));
      expect(screen.queryByRole("complementary", { name: "New transaction sidebar" })).toBeNull();
    } finally {
      drawn.mockRestore();
    }
  });
});
