// The app's date field with the person's regional format and the window's today.
import { DateField, type DateFieldProps } from "../../ui/DateField";
import { useRegion, useTodayOrClock } from "./runtime-context";

export function DayField(props: Omit<DateFieldProps, "locale" | "today">) {
  const locale = useRegion();
  const today = useTodayOrClock();
  return <DateField {...props} locale={locale} today={today} />;
}
