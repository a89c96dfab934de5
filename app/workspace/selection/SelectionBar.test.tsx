// @vitest-environment jsdom
import { cleanup, render, screen, within } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { afterEach, describe, expect, it, vi } from "vitest";
import { readMoneyDetails } from "../../money/money-details";
import { finance, txn } from "../../money/test-support";
import { seedVault } from "../../store/records/seed";
import type { VaultContent } from "../../store/types";
import { MoneyPage } from "../money-page/MoneyPage";
import { createViewMemory } from "../state/view-memory";
import { testRuntime } from "../testing/test-runtime";

afterEach(cleanup);
vi.setConfig({ testTimeout: 30_000 });

const SHOPS = [
  ["note:a", "Bakery", "3.10", "Corner Bakery"],
  ["note:b", "Bus ticket", "2.20", "City Transit"],
  ["note:c", "Cinema", "9.00", "Roxy"],
  ["note:d", "Dinner", "40.00", "Corner Bakery"],
] as const;

/** The expenses list over four October expenses (newest first: Bakery … Dinner) and a rule. */
async function expenses() {
  const user = userEvent.setup();
  const base = seedVault();
  const rows = SHOPS.map(([id, title, amount, payee], i) =>
    txn(
      { date: `2026-10-0${4 - i}`, amount, payee, category: "Other", account: "Bank", tags: "trip" },
      { id, title },
    ),
  );
  const rule = finance(
    {
      kind: "rule",
      payee: "corner bakery",
      match: "Contains",
      direction: "Expense",
      currency: "EUR",
      category: "Food",
      tags: "daily",
      enabled: true,
    },
    { id: "note:rule", title: "Rule: corner bakery" },
  );
  const content: VaultContent = { ...base, recs: [...base.recs, ...rows, rule] };
  const t = await testRuntime(content);
  // A memory of its own: the window's would carry one test's filters into the next.
  render(t.wrap(<MoneyPage routeView="expenses" memory={createViewMemory()} />));
  const checkbox = (title: string) =>
    screen.getByRole("checkbox", { name: `Select ${title}` }) as HTMLInputElement;
  const main = (title: string) =>
    within(screen.getByRole("list", { name: "Expenses" }))
      .getAllByRole("button")
      .find((b) => b.hasAttribute("data-row-main") && b.textContent?.includes(title))!;
  const picked = () => SHOPS.map(([, title]) => title).filter((title) => checkbox(title).checked);
  const detailsOf = (id: string) => readMoneyDetails(t.runtime.store.get().state.recs.get(id)!);
  const bar = () => screen.getByRole("region", { name: "Selected transactions" });
  /** Types into a dialog's field once the dialog has given it the focus (a frame after opening). */
  const typeInto = async (name: string, text: string) => {
    const field = await screen.findByRole("combobox", { name });
    await vi.waitFor(() => expect(document.activeElement).toBe(field));
    await user.keyboard(text);
  };
  return { ...t, user, checkbox, main, picked, detailsOf, bar, typeInto };
}

describe("selecting rows in a list", () => {
  it("selects by keyboard: Space, Shift + ↓, Shift + Space, Ctrl + A and Escape", async () => {
    const { user, main, picked, bar } = await expenses();
    main("Bakery").focus();
    await user.keyboard(" ");
    expect(picked()).toEqual(["Bakery"]);
    expect(within(bar()).getByRole("status").textContent).toBe("1 selected · −€3.10");

    await user.keyboard("{Shift>}{ArrowDown}{/Shift}");
    expect(document.activeElement).toBe(main("Bus ticket"));
    expect(picked()).toEqual(["Bakery", "Bus ticket"]);

    await user.keyboard("{ArrowDown}{ArrowDown}{Shift>} {/Shift}");
    expect(picked()).toEqual(["Bakery", "Bus ticket", "Cinema", "Dinner"]);
    expect(within(bar()).getByRole("status").textContent).toBe("4 selected · −€54.30");

    await user.keyboard("{Home} ");
    expect(picked()).toEqual(["Bus ticket", "Cinema", "Dinner"]);
    await user.keyboard("{Escape}");
    expect(picked()).toEqual([]);
    expect(screen.queryByRole("region", { name: "Selected transactions" })).toBeNull();
    await user.keyboard("{Control>}a{/Control}");
    expect(picked()).toHaveLength(4);
  });

  it("selects with Ctrl + click and Shift + click, and opens on a plain click", async () => {
    const { user, main, picked, services } = await expenses();
    await user.keyboard("{Control>}");
    await user.click(main("Bus ticket"));
    await user.keyboard("{/Control}{Shift>}");
    await user.click(main("Dinner"));
    await user.keyboard("{/Shift}");
    expect(picked()).toEqual(["Bus ticket", "Cinema", "Dinner"]);
    expect(services.routes).toEqual([]);
    await user.click(main("Bakery"));
    await vi.waitFor(() => expect(services.routes).toHaveLength(1));
  });

  it("leaves Space to a tag chip and to the row's checkbox", async () => {
    const { user, main, picked, checkbox } = await expenses();
    const chip = within(main("Cinema").closest("[role=listitem]") as HTMLElement).getByRole("button", {
      name: "#trip",
    });
    chip.focus();
    await user.keyboard(" ");
    expect(picked()).toEqual([]);
    expect(screen.getByRole("combobox", { name: "Tag filter" })).toHaveProperty("value", "trip");
    checkbox("Bakery").focus();
    await user.keyboard(" ");
    expect(picked()).toEqual(["Bakery"]);
  });

  it("takes Alt + Enter to the bar's first action", async () => {
    const { user, main } = await expenses();
    main("Cinema").focus();
    await user.keyboard(" {Alt>}{Enter}{/Alt}");
    expect(document.activeElement).toBe(screen.getByRole("button", { name: "Change category" }));
  });
});

describe("changing the selected rows", () => {
  it("recategorises every selected row in one step, and one undo restores them", async () => {
    const { user, runtime, main, detailsOf, typeInto } = await expenses();
    main("Bakery").focus();
    await user.keyboard(" {ArrowDown} {Alt>}{Enter}{/Alt}{Enter}");
    const dialog = await screen.findByRole("dialog", { name: "Change category" });
    await typeInto("Category", "Treats{Enter}");
    await vi.waitFor(() => expect(screen.queryByRole("dialog")).toBeNull());
    expect([
      detailsOf("note:a").category,
      detailsOf("note:b").category,
      detailsOf("note:c").category,
    ]).toEqual(["Treats", "Treats", "Other"]);
    expect(dialog.isConnected).toBe(false);
    expect(runtime.toasts.list().at(-1)?.text).toBe("Set category Treats on 2 transactions.");
    expect(runtime.dispatcher.undoList()).toHaveLength(1);

    await runtime.dispatcher.undo();
    expect([detailsOf("note:a").category, detailsOf("note:b").category]).toEqual(["Other", "Other"]);
  });

  it("adds and removes a tag, and says so when nothing would change", async () => {
    const { user, main, detailsOf, typeInto } = await expenses();
    main("Bakery").focus();
    await user.keyboard("{Control>}a{/Control}");
    await user.click(screen.getByRole("button", { name: "Add or remove tag" }));
    await typeInto("Tag", "#Trip");
    await user.click(screen.getByRole("button", { name: "Add tag" }));
    expect(
      await screen.findByText("Nothing to change: every selected transaction has this already."),
    ).toBeTruthy();
    await user.click(screen.getByRole("button", { name: "Remove tag" }));
    await vi.waitFor(() => expect(screen.queryByRole("dialog")).toBeNull());
    expect(SHOPS.map(([id]) => detailsOf(id).tags)).toEqual(["", "", "", ""]);

    await user.click(screen.getByRole("button", { name: "Set account" }));
    await typeInto("Account", "Cash{Enter}");
    await vi.waitFor(() => expect(detailsOf("note:d").account).toBe("Cash"));
  });

  it("refuses a blank category in the dialog and writes nothing", async () => {
    const { user, main, runtime, typeInto } = await expenses();
    main("Bakery").focus();
    await user.keyboard(" ");
    await user.click(screen.getByRole("button", { name: "Change category" }));
    await typeInto("Category", "   {Enter}");
    expect(screen.getByRole("combobox", { name: "Category" }).getAttribute("aria-invalid")).toBe("true");
    expect(screen.getByText("Enter a category.")).toBeTruthy();
    expect(runtime.dispatcher.undoList()).toHaveLength(0);
  });

  it("shows each row's rule suggestion first, then applies them together", async () => {
    const { user, main, detailsOf, runtime } = await expenses();
    main("Bakery").focus();
    await user.keyboard("{Control>}a{/Control}");
    await user.click(screen.getByRole("button", { name: "Apply category rules" }));
    const dialog = screen.getByRole("dialog", { name: "Apply category rules" });
    const list = within(dialog).getByRole("list", { name: "Suggested changes" });
    expect(
      within(list)
        .getAllByRole("listitem")
        .map((li) => li.textContent),
    ).toEqual(["BakeryOther → Food · tags trip, daily", "DinnerOther → Food · tags trip, daily"]);
    expect(
      within(dialog).getByText(
        "The rules suggest a change for 2 transactions of 4. The others stay as they are.",
      ),
    ).toBeTruthy();
    await user.click(within(dialog).getByRole("button", { name: "Apply 2 suggestions" }));
    await vi.waitFor(() => expect(detailsOf("note:d").category).toBe("Food"));
    expect(detailsOf("note:a").tags).toBe("trip, daily");
    expect(detailsOf("note:b").category).toBe("Other");
    expect(runtime.toasts.list().at(-1)?.text).toBe("Applied category rules to 2 transactions.");
  });
});

describe("deleting from the list", () => {
  it("Delete on a selected row asks about the whole selection, by count", async () => {
    const { user, main, runtime } = await expenses();
    main("Bakery").focus();
    await user.keyboard(" {ArrowDown} {Delete}");
    const dialog = await screen
      .findByRole("alertdialog", { name: "Delete 2 transactions?" })
      .catch(() => screen.getByRole("dialog", { name: "Delete 2 transactions?" }));
    await user.click(within(dialog).getByRole("button", { name: "Delete 2 transactions" }));
    await vi.waitFor(() => expect(screen.queryByRole("checkbox", { name: "Select Bakery" })).toBeNull());
    expect(screen.queryByRole("checkbox", { name: "Select Bus ticket" })).toBeNull();
    expect(runtime.toasts.list().at(-1)?.text).toBe("Deleted 2 transactions.");
    await vi.waitFor(() => expect(document.activeElement?.textContent).toContain("Cinema"));
  });

  it("the row menu (Shift + F10) names the row, and its delete asks about that row alone", async () => {
    const { user, main, checkbox } = await expenses();
    main("Bakery").focus();
    await user.keyboard(" ");
    main("Cinema").focus();
    await user.keyboard("{Shift>}{F10}{/Shift}");
    const menu = screen.getByRole("menu", { name: "Actions for Cinema" });
    expect(
      within(menu)
        .getAllByRole("menuitem")
        .map((item) => item.textContent),
    ).toEqual(["Open↵", "SelectSpace", "Select allCtrlA", "Clear selectionesc", "Delete transactionDel"]);
    await user.click(within(menu).getByRole("menuitem", { name: "Delete transaction" }));
    const dialog = screen.getByRole("dialog", { name: "Delete Cinema?" });
    await user.click(within(dialog).getByRole("button", { name: "Cancel" }));
    expect(checkbox("Cinema")).toBeTruthy();
    expect(document.activeElement).toBe(main("Cinema"));
  });

  it("a right click on a selected row offers to delete the selection", async () => {
    const { user, main } = await expenses();
    main("Bakery").focus();
    await user.keyboard(" {ArrowDown} ");
    await user.pointer({ keys: "[MouseRight]", target: main("Bus ticket") });
    const menu = screen.getByRole("menu", { name: "Actions for Bus ticket" });
    expect(within(menu).getByRole("menuitem", { name: "Deselect" })).toBeTruthy();
    expect(within(menu).getByRole("menuitem", { name: "Delete 2 transactions" })).toBeTruthy();
  });
});
