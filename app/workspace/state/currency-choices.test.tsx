// @vitest-environment jsdom
// The screens offer the person's currencies in their order and start new work in the default.
import { cleanup, render, screen, waitFor, within } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { afterEach, describe, expect, it, vi } from "vitest";
import { readMoneyDetails } from "../../money/money-details";
import { transactionRows } from "../../money/transactions";
import { seedVault } from "../../store/records/seed";
import { Composer } from "../entry/Composer";
import { AccountsScreen } from "../finance/AccountsScreen";
import { testRuntime } from "../testing/test-runtime";

afterEach(cleanup);
vi.setConfig({ testTimeout: 30_000 });

const mine = () =>
  testRuntime({ ...seedVault(), prefs: { currencies: { list: ["SEK", "EUR", "JPY"], fallback: "JPY" } } });
const optionsOf = (select: HTMLElement) =>
  within(select)
    .getAllByRole("option")
    .map((o) => o.textContent);

describe("currency choices", () => {
  it("the entry form lists the person's currencies and keeps a yen amount in whole yen", async () => {
    const t = await mine();
    const onClose = vi.fn();
    render(
      t.wrap(
        <Composer
          start={{ entryType: "Expense", month: "2026-10", currency: "JPY" }}
          onClose={onClose}
          newId={() => "note:y"}
        />,
      ),
    );
    const user = userEvent.setup({ delay: null });
    const currency = screen.getByRole("combobox", { name: "Entry currency" }) as HTMLSelectElement;
    expect(optionsOf(currency)).toEqual(["SEK", "EUR", "JPY"]);
    expect(currency.value).toBe("JPY");

    expect(screen.getByRole("textbox", { name: "Amount" }).getAttribute("placeholder")).toBe("0");
    await user.type(screen.getByRole("combobox", { name: "Category" }), "Food");
    await user.type(screen.getByRole("textbox", { name: "Amount" }), "12,5");
    await user.click(screen.getByRole("button", { name: "Add expense" }));
    expect(
      (await screen.findAllByText(/Enter a positive amount with no decimal places/)).length,
    ).toBeGreaterThan(0);
    await user.clear(screen.getByRole("textbox", { name: "Amount" }));
    await user.type(screen.getByRole("textbox", { name: "Amount" }), "1200");
    await user.click(screen.getByRole("button", { name: "Add expense" }));
    await waitFor(() => expect(onClose).toHaveBeenCalled());
    const [row] = transactionRows(t.runtime.store.get().state);
    expect(readMoneyDetails(row!.record)).toMatchObject({ amount: "1200", currency: "JPY" });
  });

  it("a new account starts in the default currency, offered among the person's list", async () => {
    const user = userEvent.setup();
    const { wrap } = await mine();
    render(wrap(<AccountsScreen />));
    await user.click(screen.getByRole("button", { name: "+ Account" }));
    const editor = screen.getByRole("region", { name: "Financial review" });
    const currency = within(editor).getByLabelText("Currency") as HTMLSelectElement;
    expect(optionsOf(currency)).toEqual(["SEK", "EUR", "JPY"]);
    expect(currency.value).toBe("JPY");
    await user.type(within(editor).getByLabelText("Account name"), "Wallet");
    const opening = within(editor).getByLabelText("Opening balance");
    await user.clear(opening);
    await user.type(opening, "5000");
    await user.click(within(editor).getByRole("button", { name: "Save" }));
    await screen.findByText("Saved.");
    expect(
      within(screen.getByRole("listitem", { name: "Wallet" })).getByText(/Opening .*: 5000 JPY/),
    ).toBeTruthy();
  });
});
