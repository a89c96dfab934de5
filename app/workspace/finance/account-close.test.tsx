// @vitest-environment jsdom
import { cleanup, render, screen, within } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { afterEach, describe, expect, it, vi } from "vitest";
import { AccountsScreen } from "./AccountsScreen";
import { seedAccount } from "../testing/finance-fixtures";
import { testRuntime } from "../testing/test-runtime";

afterEach(cleanup);
vi.setConfig({ testTimeout: 30_000 });

async function accountsScreen() {
  const user = userEvent.setup();
  const { runtime, wrap, services } = await testRuntime(undefined, { day: "2026-03-10" });
  await seedAccount(runtime, "note:bank", "Bank");
  await seedAccount(runtime, "note:cash", "Cash");
  await seedAccount(runtime, "note:card", "Card");
  render(wrap(<AccountsScreen />));
  const cards = () => within(screen.getByRole("list", { name: "Accounts" }));
  return { user, runtime, services, cards };
}

describe("closing an account", () => {
  it("takes the card out of the balances and the new-entry choices; Show closed accounts brings it back to reopen", async () => {
    const { user, runtime, cards } = await accountsScreen();
    await user.click(
      within(cards().getByRole("listitem", { name: "Cash" })).getByRole("button", { name: "Close account" }),
    );
    await vi.waitFor(() => expect(cards().queryByRole("listitem", { name: "Cash" })).toBeNull());
    expect(runtime.toasts.list().at(-1)?.text).toBe("Closed Cash.");
    expect(screen.getByRole("list", { name: "Account values" }).textContent).not.toContain("Cash");

    await user.click(screen.getByRole("button", { name: "Transfer" }));
    const from = screen.getByRole("combobox", { name: "From account" }) as HTMLSelectElement;
    expect([...from.options].map((o) => o.textContent)).toEqual(["Bank · EUR", "Card · EUR"]);
    await user.click(screen.getByRole("button", { name: "Cancel" }));

    await user.click(screen.getByRole("checkbox", { name: "Show closed accounts" }));
    const closed = cards().getByRole("listitem", { name: "Cash" });
    expect(within(closed).getByText("Closed")).toBeTruthy();
    await user.click(within(closed).getByRole("button", { name: "Reopen account" }));
    await vi.waitFor(() =>
      expect(within(cards().getByRole("listitem", { name: "Cash" })).queryByText("Closed")).toBeNull(),
    );
    expect(screen.queryByRole("checkbox", { name: "Show closed accounts" })).toBeNull();
  });

  it("Open register goes to the account's register", async () => {
    const { user, services, cards } = await accountsScreen();
    await user.click(
      within(cards().getByRole("listitem", { name: "Card" })).getByRole("button", { name: "Open register" }),
    );
    expect(services.routes.at(-1)).toBe("#/notes?library=all&view=register&account=note%3Acard");
  });
});
