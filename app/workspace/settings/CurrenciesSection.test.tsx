// @vitest-environment jsdom
import { cleanup, render, screen, within } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { afterEach, describe, expect, it, vi } from "vitest";
import { seedTransaction } from "../testing/finance-fixtures";
import { testRuntime } from "../testing/test-runtime";
import { CurrenciesSection } from "./CurrenciesSection";

afterEach(cleanup);
vi.setConfig({ testTimeout: 30_000 });

const listed = () =>
  within(screen.getByRole("list", { name: "Your currencies" }))
    .getAllByRole("listitem")
    .map((item) => item.textContent?.slice(0, 3));

describe("currencies section", () => {
  it("adds by name and code, orders, and picks the default, all by keyboard, stored in the vault", async () => {
    const user = userEvent.setup();
    const { runtime, saved, wrap } = await testRuntime();
    render(wrap(<CurrenciesSection />));
    expect(listed()).toEqual(["EUR", "USD", "GBP"]);

    const field = screen.getByRole("combobox", { name: "Add a currency" });
    await user.click(field);
    await user.keyboard("krona");
    const matches = screen.getByRole("listbox", { name: "Currencies to add" });
    expect(
      within(matches)
        .getAllByRole("option")
        .map((o) => o.textContent),
    ).toEqual(["ISK Icelandic Króna", "SEK Swedish Krona"]);
    await user.keyboard("{ArrowDown}");
    expect(field.getAttribute("aria-activedescendant")).toBe(
      within(matches).getByRole("option", { name: "SEK Swedish Krona" }).id,
    );
    await user.keyboard("{Enter}");
    await screen.findByText("Added SEK (Swedish Krona).");
    expect(document.activeElement).toBe(field);
    await user.keyboard("jpy{Enter}");
    await screen.findByText("Added JPY (Japanese Yen).");
    expect(listed()).toEqual(["EUR", "USD", "GBP", "SEK", "JPY"]);

    // Move SEK up twice, then make it the default.
    await user.click(screen.getByRole("button", { name: "Move SEK up" }));
    await screen.findByText("Moved SEK up.");
    expect(document.activeElement).toBe(screen.getByRole("button", { name: "Move SEK up" }));
    await user.keyboard("{Enter}");
    await screen.findByText(/^Moved SEK up\.$/);
    await vi.waitFor(() => expect(listed()).toEqual(["EUR", "SEK", "USD", "GBP", "JPY"]));
    await user.selectOptions(screen.getByLabelText("Default for new entries"), "SEK");
    await screen.findByText("New entries start in SEK.");

    expect(runtime.currencies.get()).toEqual({ list: ["EUR", "SEK", "USD", "GBP", "JPY"], fallback: "SEK" });
    expect(saved.at(-1)?.prefs["currencies"]).toEqual({
      list: ["EUR", "SEK", "USD", "GBP", "JPY"],
      fallback: "SEK",
    });
  });

  it("refuses to remove a currency in use, naming the count, and removes an unused one", async () => {
    const user = userEvent.setup();
    const { runtime, wrap } = await testRuntime();
    await seedTransaction(runtime, "note:a", {
      date: "2026-01-02",
      amount: "5.00",
      account: "",
      currency: "USD",
    });
    await seedTransaction(runtime, "note:b", {
      date: "2026-01-03",
      amount: "6.00",
      account: "",
      currency: "USD",
    });
    render(wrap(<CurrenciesSection />));

    await user.click(screen.getByRole("button", { name: "Remove USD" }));
    expect((await screen.findByRole("alert")).textContent).toBe(
      "USD is used by 2 records. Only a currency no record uses can be removed.",
    );
    expect(listed()).toEqual(["EUR", "USD", "GBP"]);

    await user.click(screen.getByRole("button", { name: "Remove EUR" }));
    await screen.findByText("Removed EUR.");
    expect(screen.queryByRole("alert")).toBeNull();
    expect(listed()).toEqual(["USD", "GBP"]);
    // The default passes to the first currency left; the caret to the row that took its place.
    expect(runtime.currencies.get().fallback).toBe("USD");
    expect(document.activeElement).toBe(screen.getByRole("button", { name: "Remove USD" }));
  });

  it("shows a failed save's message and keeps the list", async () => {
    const user = userEvent.setup();
    const { runtime, failNextSave, wrap } = await testRuntime();
    render(wrap(<CurrenciesSection />));
    failNextSave("The vault changed. Reopen it and try again.");
    await user.type(screen.getByRole("combobox", { name: "Add a currency" }), "chf{Enter}");
    expect((await screen.findByRole("alert")).textContent).toBe(
      "The vault changed. Reopen it and try again.",
    );
    expect(runtime.currencies.get().list).toEqual(["EUR", "USD", "GBP"]);
  });
});
