// List files that are not regular files: FIFOs where the start-up, the selector's first count and
// the close read and write the lists. None of them waits on a FIFO; the other lists are saved and
// the FIFOs stay FIFOs.
#include <sys/stat.h>

#include <QComboBox>
#include <filesystem>

#include "memory/memorylists.h"
#include "memoryfixture.h"
#include "ui/listbox.h"

namespace velok::test {
namespace {

class SpecialListFilesTest : public MemoryTest {
 protected:
  bool IsFifo(int n) const { return std::filesystem::is_fifo(drives.Host(ListFile(n))); }
};

TEST_F(SpecialListFilesTest, FifoListFilesAreEmptyListsAndStayFifos) {
  for (int n : {10, 7}) ASSERT_EQ(::mkfifo(drives.Host(ListFile(n)).c_str(), 0600), 0) << n;
  WriteList(0, "C:\\A.MID\r\n");
  WriteList(3, "C:\\X.MID\r\nC:\\Y.MID\r\n");
  Start();
  EXPECT_EQ(Items(ui().ListBox2), U({"C:\\A.MID"}));
  EXPECT_TRUE(st().lists.HisList.empty());

  memoryLists().ComboBox1Enter();
  EXPECT_EQ(Label(3), U("M3 : 2ｺ"));
  EXPECT_EQ(Label(7), U("M7 : 0ｺ"));
  EXPECT_EQ(Label(10), U("HIS: 0ｺ"));
  EXPECT_TRUE(IsFifo(7));

  ui().ListBox2->Add("C:\\B.MID");
  st().lists.HisList = {"C:\\A.MID"};
  ASSERT_TRUE(Close());
  EXPECT_EQ(ReadList(0), "C:\\A.MID\r\nC:\\B.MID\r\n");
  EXPECT_EQ(ReadList(3), "C:\\X.MID\r\nC:\\Y.MID\r\n");
  EXPECT_TRUE(IsFifo(7));
  EXPECT_TRUE(IsFifo(10));
}

}  // namespace
}  // namespace velok::test
