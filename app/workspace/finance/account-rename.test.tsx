// @vitest-environment jsdom
import { cleanup, render, screen, within, waitFor } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { afterEach, describe, expect, it, vi } from "vitest";
import { readMoneyDetails } from "../../money/money-details";
import { AccountsScreen } from "./AccountsScreen";
import { seedAccount, seedTransaction } from "../testing/finance-fixtures";
import { testRuntime } from "../testing/test-runtime";

afterEach(cleanup);
vi.setConfig({ testTimeout: 30_000 });

async function accountsScreen() {
  const user = userEvent.setup();
  const { runtime, wrap } = await testRuntime(undefined, { day: "2026-03-10" });
  await seedAccount(runtime, "note:bank", "Bank");
  await seedAccount(runtime, "note:cash", "Cash");
  await seedTransaction(runtime, "note:shop", { date: "2026-03-02", amount: "12.00", account: "bank" });
  render(wrap(<AccountsScreen />));
  const card = (name: string) => screen.getByRole("listitem", { name });
  const accountOnShop = () => readMoneyDetails(runtime.store.get().state.recs.get("note:shop")!).account;
  /** Opens the rename field of a card from the keyboard. */
  const openRename = async (name: string) => {
    within(card(name)).getByRole("button", { name: "Rename" }).focus();
    await user.keyboard("{Enter}");
    return within(card(name)).getByRole("textbox", { name: "New account name" });
  };
  return { user, runtime, card, accountOnShop, openRename };
}

describe("renaming an account", () => {
  it("renames by keyboard, the entries follow, and one undo brings the old name back", async () => {
    const { user, runtime, card, accountOnShop, openRename } = await accountsScreen();
    const field = await openRename("Bank");
    expect(document.activeElement).toBe(field);
    await user.keyboard("Joint account{Enter}");
    const renamed = await screen.findByRole("listitem", { name: "Joint account" });
    await waitFor(() =>
      expect(document.activeElement).toBe(within(renamed).getByRole("button", { name: "Rename" })),
    );
    expect(within(renamed).getByText("-€12.00", { exact: false })).toBeTruthy();
    expect(accountOnShop()).toBe("Joint account");
    expect(runtime.toasts.list().at(-1)?.undoTx).toBeTruthy();

    await runtime.dispatcher.undo();
    await screen.findByRole("listitem", { name: "Bank" });
    expect(accountOnShop()).toBe("bank");
    expect(card("Cash")).toBeTruthy();
  });

  it("shows why a name is refused and keeps the field; Escape leaves the account as it was", async () => {
    const { user, card, accountOnShop, openRename } = await accountsScreen();
    await openRename("Bank");
    await user.keyboard(" cash {Enter}");
    const field = await within(card("Bank")).findByRole("textbox", {
      name: "New account name",
      description: "An account with this name and currency already exists",
    });
    expect(field.getAttribute("aria-invalid")).toBe("true");
    await user.keyboard("{Escape}");
    expect(within(card("Bank")).queryByRole("textbox")).toBeNull();
    await waitFor(() =>
      expect(document.activeElement).toBe(within(card("Bank")).getByRole("button", { name: "Rename" })),
    );
    expect(accountOnShop()).toBe("bank");
  });

  it("is not offered while a finance editor is open", async () => {
    const { user, card } = await accountsScreen();
    await user.click(screen.getByRole("button", { name: "+ Account" }));
    expect(within(card("Bank")).getByRole("button", { name: "Rename" })).toHaveProperty("disabled", true);
  });
});
