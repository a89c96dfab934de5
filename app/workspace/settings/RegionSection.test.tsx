// @vitest-environment jsdom
import { cleanup, render, screen } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { afterEach, describe, expect, it, vi } from "vitest";
import { formatCurrency, setDisplayLocale } from "../../money/amounts";
import { testRuntime } from "../testing/test-runtime";
import { DayField } from "../state/DayField";
import { RegionSection } from "./RegionSection";

afterEach(() => {
  cleanup();
  setDisplayLocale(undefined);
});
vi.setConfig({ testTimeout: 30_000 });

describe("region section", () => {
  it("writes amounts in the chosen region with the currency's digits, and back in the system's", async () => {
    const user = userEvent.setup();
    const { runtime, saved, wrap } = await testRuntime();
    render(wrap(<RegionSection />));
    const select = screen.getByRole("combobox", { name: "Regional format" }) as HTMLSelectElement;
    expect(select.value).toBe("system");

    await user.selectOptions(select, "de-DE");
    await vi.waitFor(() => expect(saved.at(-1)?.prefs["region"]).toBe("de-DE"));
    const nbsp = (t: string) => t.replace(/\s/g, " ");
    expect(nbsp(formatCurrency(123_456_789, "EUR"))).toBe("1.234.567,89 €");
    expect(nbsp(formatCurrency(120_000, "JPY"))).toBe("120.000 ¥");
    expect(nbsp(formatCurrency(12_345, "KWD"))).toBe("12,345 KWD");
    expect(nbsp(screen.getByText(/How numbers and amounts are written/).textContent ?? "")).toBe(
      "How numbers and amounts are written: 1.234.567,89 €.",
    );

    await user.selectOptions(select, "ja-JP");
    expect(formatCurrency(120_000, "JPY")).toBe("￥120,000");
    await user.selectOptions(select, "system");
    await vi.waitFor(() => expect(runtime.region.get()).toBeUndefined());
    expect("region" in (saved.at(-1)?.prefs ?? {})).toBe(false);
  });

  it("rewrites a date field's day in the newly chosen region's order", async () => {
    const user = userEvent.setup();
    const { wrap } = await testRuntime();
    render(
      wrap(
        <>
          <RegionSection />
          <DayField aria-label="Day" value="2027-01-02" onChange={() => undefined} />
        </>,
      ),
    );
    const day = screen.getByRole("textbox", { name: "Day" }) as HTMLInputElement;
    expect(day.value).toBe("2027-01-02");
    const select = screen.getByRole("combobox", { name: "Regional format" });
    await user.selectOptions(select, "en-US");
    await vi.waitFor(() => expect(day.value).toBe("01/02/2027"));
    expect(day.placeholder).toBe("MM/DD/YYYY");
    await user.selectOptions(select, "de-DE");
    await vi.waitFor(() => expect(day.value).toBe("02.01.2027"));
  });
});
